#include "scenes/level_support.h"

#include "platform/core/engine.h"

namespace scenes {

SupportWeapons BuildSupportWeapons(engine::Engine& e) {
    SupportWeapons w;
    w.canon1 = &e.CreateObject("Canon1");
    w.canon2 = &e.CreateObject("Canon2");
    w.airCraft = &e.CreateObject("AirCraft");
    return w;
}

void RegisterSupportTemplates() {}

}  // namespace scenes
