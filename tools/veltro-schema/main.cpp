// Brings the database named by the configuration beside this tool up to date the way the program
// does at start-up and first show, without a screen. Used when an installation is set up, so that
// demo or imported data can be loaded into tables the program itself creates.
#include "foundation/core/AppConfig.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Tfrmmodulo.h"

#include <cstdio>
#include <QCoreApplication>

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
        vb::SchemaUpgrade upgrade(modulo.Conexao());
        upgrade.createSchema();
        upgrade.rebuildOnShow();
    } catch (const vb::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
