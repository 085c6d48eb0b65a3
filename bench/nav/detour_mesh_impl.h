#pragma once
// Detour objects behind DetourMesh; shared with the peer crowd only.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "detour_mesh.h"

namespace navpeer {

struct DetourMesh::Impl {
    DetourBakeSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;

    Impl() = default;
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

}  // namespace navpeer
