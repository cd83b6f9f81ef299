#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Session.h"

#include <optional>

namespace vb {

// The width in columns and the font size of plain-text printouts, as the parameters set them.
struct PrintSettings {
    int width = 48;              // when the parameters set none
    std::optional<int> fontSize; // none: the font stays as it is

    static SqlText readText();
    static PrintSettings from(const Rows& rows);
    void applyTo(Session& session) const;
};

} // namespace vb
