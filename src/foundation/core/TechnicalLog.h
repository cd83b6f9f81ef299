#pragma once

#include "foundation/core/DbError.h"

namespace vb {

// The server's own words of a failure help whoever looks after the installation, never the person
// at the counter: they go to the operating system's log (syslog, as "veltro-brasa"), which outlives
// an outage of the database, and to the "veltro.banco" warning category.
void logTechnical(const DbError& error);
// A warning about the installation itself, under the "veltro.instalacao" category.
void logTechnical(const QString& warning);

} // namespace vb
