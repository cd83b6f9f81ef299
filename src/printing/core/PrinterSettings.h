#pragma once

#include "platform/posprinter/PosPrinter.h"

#include <QString>

namespace vb::printing {

// The receipt printer's settings file: "ImpressoraCaixa.ini" in the fall-back folder, section
// "PosPrinter". The values keep the file's own names and indexes so the file stays the one
// technicians already know.
class PrinterSettings {
public:
    static inline const QString fileName = QStringLiteral("ImpressoraCaixa.ini");
    static inline const QString section = QStringLiteral("PosPrinter");
    static QString defaultPath();

    struct Values {
        int modelo = int(pos::Model::EscPosEpson); // index in pos::modelNames()
        QString porta;
        int portaNumero = 0; // index of the port in the port list when it was saved
        QString deviceParams;
        int colunas = 48;
        int espacoEntreLinhas = 0;
        int linhasBuffer = 0;
        int linhasPular = 0;
        bool cortarPapel = true;
        bool controlePorta = false;
        bool traduzirTags = true;
        bool ignorarTags = false;
        QString arqLog;                                 // empty: no log
        int paginaDeCodigo = int(pos::CodePage::CP850); // index in pos::codePageNames()
        bool imprimeQrCode = true;                      // the printer draws QR codes itself

        bool operator==(const Values&) const = default;
    };

    explicit PrinterSettings(QString path = defaultPath());
    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // A key the file lacks keeps what the layer has now for the model, port and serial
    // parameters, and the default above for the rest. Values out of range fall back the same way.
    Values load(const pos::PrinterConfig& current) const;
    // Writes every key; false when the file could not be written.
    bool save(const Values& values) const;

    // The layer's settings for these values, as activation passes them on. A log file named
    // without a folder goes beside the settings file, where the technician looks for it.
    pos::PrinterConfig toConfig(const Values& values, pos::PrinterConfig base = {}) const;

private:
    QString m_path;
};

} // namespace vb::printing
