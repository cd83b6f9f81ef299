/*
 * Gives the one Session for the whole run, built on first use.
 */
#include "foundation/core/Session.h"

namespace vb {

Session& Session::current()
{
    static Session session;
    return session;
}

} // namespace vb
