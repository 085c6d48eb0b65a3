#pragma once
// Whether the machine has a way out to the network, as its platform tells it: the interfaces on
// the desktop, the browser's navigator.onLine in the page.
namespace engine {

bool NetworkReachable();

}  // namespace engine
