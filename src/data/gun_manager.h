#pragma once
// The gun catalogue for the whole run: the authored gun records in gun index order and the model
// of each gun. Wakes in the loading scene and survives every scene load.
#include <string>
#include <vector>

#include "data/model_ref.h"
#include "data/records.h"
#include "data/singleton.h"

namespace data {

class GunManager : public Singleton<GunManager> {
public:
    std::vector<GunData> gunDatas;    // scene setting, gun index order
    std::vector<ModelRef> gunModels;  // scene setting, one per gun record

    void Awake() override;

    // The first record named exactly `gunName`; null when none is.
    GunData* GetGunByName(const std::string& gunName);
    std::vector<GunData>& GetListGun() { return gunDatas; }
    const std::vector<ModelRef>& GetListGunModel() const { return gunModels; }
};

}  // namespace data
