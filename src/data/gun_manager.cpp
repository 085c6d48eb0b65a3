/*
 * Keeps the gun catalogue alive across scene loads; name lookups return pointers into gunDatas,
 * valid until that vector reallocates.
 */
#include "data/gun_manager.h"

namespace data {

void GunManager::Awake() {
    Singleton<GunManager>::Awake();
    engine().DontDestroyOnLoad(object());
}

GunData* GunManager::GetGunByName(const std::string& gunName) {
    for (GunData& gun : gunDatas)
        if (gun.gunName == gunName) return &gun;
    return nullptr;
}

}  // namespace data
