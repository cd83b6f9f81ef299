#include "service/ui/JoinComandas.h"

namespace vb {

void openJoinComandas(QWidget*, Database&)
{
    // The joining window is not part of the program yet.
}

} // namespace vb
