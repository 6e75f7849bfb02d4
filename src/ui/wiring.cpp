#include "ui/registry.h"

#include "app/app_context.h"

// Each subsystem adds its pages and management windows here, one line each.

namespace pyt {

void wireAll(Registry &registry)
{
    (void)registry;
}

} // namespace pyt
