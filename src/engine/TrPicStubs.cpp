// Temporary stand-ins for operations whose real definitions live in other
// source files still being written (transitions and floating, caption,
// movies, mouse editing). They are weak so that a real definition wins; each
// is deleted as soon as its real one exists.
#include "engine/TrPic.h"

#define QV_STUB __attribute__((weak))

namespace qv::engine {


}  // namespace qv::engine
