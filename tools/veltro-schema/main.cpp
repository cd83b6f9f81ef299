// Brings the database named by the configuration beside this tool up to date the way the program
// does at start-up and first show, without a screen. Used when an installation is set up, so that
// demo or imported data can be loaded into tables the program itself creates, and out of hours
// before a new version meets a long history, so the first start of the day finds nothing to build.
#include "foundation/core/AppConfig.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Tfrmmodulo.h"

#include <cstdio>
#include <QCoreApplication>
#include <utility>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const vb::ConfigLocations where = vb::ConfigLocations::forApplication();
    vb::Tfrmmodulo modulo;
    switch (modulo.configureAndConnect(where, vb::Credentials::load(where))) {
    case vb::Tfrmmodulo::StartResult::NoConfigFile:
        std::fprintf(stderr, "Não existe o arquivo de configuração do sistema\n");
        return 1;
    case vb::Tfrmmodulo::StartResult::ConnectFailed:
        std::fprintf(stderr, "Não foi possível conectar ao banco de dados.\n");
        return 1;
    case vb::Tfrmmodulo::StartResult::Connected:
        break;
    }
    try {
        // Told as it goes: on a long history building the indexes takes minutes.
        vb::SchemaUpgrade::createSchemaAlone(
            modulo.Conexao(), [waiting = false](int step, int steps) mutable {
                if (steps <= 0 && std::exchange(waiting, true)) return;
                if (steps <= 0)
                    std::printf("Outra estação está atualizando o banco de dados. Aguardando...\n");
                else
                    std::printf("Atualizando o banco de dados... etapa %d de %d\n", step, steps);
                std::fflush(stdout);
            });
        vb::SchemaUpgrade(modulo.Conexao()).rebuildOnShow();
    } catch (const vb::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
