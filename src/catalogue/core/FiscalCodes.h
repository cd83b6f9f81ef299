#pragma once

#include <QString>
#include <vector>

namespace vb::fiscal {

// A tax situation code as the product register offers it: the stored code and the wording of the
// official table.
struct TaxSituation {
    QString code;
    QString description;
    // "(00) TRIBUTADA INTEGRALMENTE": what the lists show.
    QString caption() const { return QStringLiteral("(%1) %2").arg(code, description); }
};

const std::vector<TaxSituation>& cstIcms();
// Outgoing IPI.
const std::vector<TaxSituation>& cstIpi();
// PIS and COFINS share one table.
const std::vector<TaxSituation>& cstPisCofins();

} // namespace vb::fiscal
