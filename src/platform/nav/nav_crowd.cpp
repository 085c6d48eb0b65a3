#include "platform/nav/nav_crowd.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <queue>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

// Close enough to count as arrived when the agent has no stopping distance of its own.
constexpr float kArriveDistance = 0.05f;
// While the way is open an agent bends toward its own point on the line, this hard...
constexpr float kAimGain = 2.0f;
// ...and walks straight in over the last stretch, so the last rows do not shuffle sideways.
constexpr float kAimStart = 2.5f;
constexpr float kAimEnd = 1.0f;
// A boxed-in agent leans this much to one side, so one standing exactly behind another slips past it.
constexpr float kLean = 0.15f;
// Neighbours this far apart (in their summed radii) push each other aside while walking.
constexpr float kSeparationRange = 0.25f;
// A step that made less than this share of a full-speed step along its heading was blocked...
constexpr float kBlockedShare = 0.3f;
// ...and an agent blocked this long is pressing against the ones in front.
constexpr float kPressTime = 0.25f;
// On its way to a free place it slides round others, slowly: only less than this share stops it.
constexpr float kSeekingShare = 0.1f;
// Time it gets to reach a free place beyond what the walk there takes at half speed.
constexpr float kSeekPatience = 0.5f;
// Having looked (or given up on a place), it looks again no sooner than this, unless woken.
constexpr float kLookAgain = 1.0f;
// Pressing this much longer, or idle and slower than kStillSpeed as long, an agent rests until
// something near it changes.
constexpr float kStillSpeed = 0.15f;
constexpr float kRestTime = 0.3f;
// A free step this long away from a resting neighbour wakes it.
constexpr float kWakeStep = 0.004f;
// A held-back agent looks this many radii to either side for a free place one body further on.
constexpr int kPlaceSearch = 10;
// Passes over the touching pairs per step; more leaves less overlap in a tight press.
constexpr int kSeparationPasses = 3;
// Lines whose fields stay baked once no agent heads for them any more.
constexpr size_t kKeptFields = 8;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Length(glm::vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A step made of an agent's own walk and the shove of its neighbours, cut to `most`: the walk gives
// way first, so an overlap still parts as fast as the pace allows.
glm::vec2 Paced(glm::vec2 walk, glm::vec2 shove, float most) {
    const float shove2 = shove.x * shove.x + shove.y * shove.y;
    if (shove2 >= most * most) return shove * (most / std::sqrt(shove2));
    // The largest t in [0, 1] with |t walk + shove| = most.
    const float a = walk.x * walk.x + walk.y * walk.y;
    const float b = walk.x * shove.x + walk.y * shove.y;
    const float c = shove2 - most * most;
    if (a <= 0.0f) return shove;
    const float t = std::clamp((-b + std::sqrt(std::max(b * b - a * c, 0.0f))) / a, 0.0f, 1.0f);
    return walk * t + shove;
}

bool ValidParams(const NavAgentParams& p, float maxRadius) {
    return p.radius > 0.0f && p.radius <= maxRadius && p.height > 0.0f && p.speed >= 0.0f && p.acceleration >= 0.0f &&
           p.stoppingDistance >= 0.0f && p.separationWeight >= 0.0f && std::isfinite(p.speed) &&
           std::isfinite(p.acceleration) && std::isfinite(p.stoppingDistance) && std::isfinite(p.separationWeight) &&
           std::isfinite(p.height);
}

}  // namespace

// Distance to one line across the road from every walkable cell, and the way down it.
struct NavCrowd::Field {
    struct Cell {
        float dx = 0.0f;
        float dz = 0.0f;
        float distance = std::numeric_limits<float>::infinity();  // to the centre of the line's row
    };
    int row = 0;
    float rowCentreZ = 0.0f;
    int users = 0;
    std::uint64_t lastUse = 0;
    std::vector<Cell> cells;

    Field(const NavGrid& grid, int lineRow);
};

NavCrowd::Field::Field(const NavGrid& grid, int lineRow) : row(lineRow) {
    const int columns = grid.Columns();
    const int rows = grid.Rows();
    const float cs = grid.CellSize();
    const float climb = grid.Settings().agentMaxClimb;
    rowCentreZ = grid.CellCentre(0, lineRow).y;
    cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), Cell{});

    struct Step {
        int dc, dr;
        float length;
    };
    const float diagonal = cs * std::sqrt(2.0f);
    const Step steps[8] = {{0, -1, cs},        {-1, 0, cs},       {1, 0, cs},        {0, 1, cs},
                           {-1, -1, diagonal}, {1, -1, diagonal}, {-1, 1, diagonal}, {1, 1, diagonal}};
    // A diagonal step may not cut the corner of a blocked cell; a step up or down may not exceed a climb.
    const auto linked = [&](int c, int r, const Step& s) {
        const int nc = c + s.dc;
        const int nr = r + s.dr;
        if (!grid.Walkable(nc, nr)) return false;
        if (s.dc != 0 && s.dr != 0 && (!grid.Walkable(c + s.dc, r) || !grid.Walkable(c, r + s.dr))) return false;
        return std::fabs(grid.Height(grid.CellIndex(nc, nr)) - grid.Height(grid.CellIndex(c, r))) <= climb;
    };

    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (int c = 0; c < columns; ++c) {
        if (!grid.Walkable(c, lineRow)) continue;
        const int cell = grid.CellIndex(c, lineRow);
        cells[static_cast<size_t>(cell)].distance = 0.0f;
        open.push({0.0f, cell});
    }
    while (!open.empty()) {
        const auto [distance, cell] = open.top();
        open.pop();
        if (distance > cells[static_cast<size_t>(cell)].distance) continue;
        const int c = cell % columns;
        const int r = cell / columns;
        for (const Step& s : steps) {
            if (!linked(c, r, s)) continue;
            const int next = grid.CellIndex(c + s.dc, r + s.dr);
            const float through = distance + s.length;
            if (through < cells[static_cast<size_t>(next)].distance) {
                cells[static_cast<size_t>(next)].distance = through;
                open.push({through, next});
            }
        }
    }

    // The way down: every lower neighbour pulls by how steeply it falls, so open ground gives a
    // straight heading and a ridge behind an obstacle falls back on its single steepest side.
    for (int r = 0; r < rows; ++r) {
        if (r == lineRow) continue;  // on the line's row the heading depends on the side the agent is on
        for (int c = 0; c < columns; ++c) {
            Cell& here = cells[static_cast<size_t>(grid.CellIndex(c, r))];
            if (!std::isfinite(here.distance)) continue;
            float sx = 0.0f, sz = 0.0f, steepest = 0.0f, bx = 0.0f, bz = 0.0f;
            for (const Step& s : steps) {
                if (!linked(c, r, s)) continue;
                const float fall =
                    (here.distance - cells[static_cast<size_t>(grid.CellIndex(c + s.dc, r + s.dr))].distance) /
                    s.length;
                if (fall <= 0.0f) continue;
                const float ux = static_cast<float>(s.dc) * cs / s.length;
                const float uz = static_cast<float>(s.dr) * cs / s.length;
                sx += fall * ux;
                sz += fall * uz;
                if (fall > steepest) {
                    steepest = fall;
                    bx = ux;
                    bz = uz;
                }
            }
            float length = std::sqrt(sx * sx + sz * sz);
            if (length < 0.05f * steepest) {
                sx = bx;
                sz = bz;
                length = 1.0f;
            }
            if (length > 0.0f) {
                here.dx = sx / length;
                here.dz = sz / length;
            }
        }
    }
}

NavCrowd::NavCrowd(std::shared_ptr<const NavGrid> grid, const NavCrowdSettings& settings)
    : grid_(std::move(grid)), settings_(settings) {
    assert(grid_ && "NavCrowd needs a baked grid");
    if (!(settings_.maxAgentRadius > 0.0f)) settings_.maxAgentRadius = NavCrowdSettings{}.maxAgentRadius;
    if (!grid_) {
        Log::Error("NavCrowd: no walkable grid; every agent will be refused");
        return;
    }
    // A cell is rough when a neighbour is closed or a climb away; the clearance of a cell is one less
    // than its chessboard distance to the nearest rough cell, so every cell of the square of that
    // radius around it is open ground, and a move that stays inside the square needs no wall test.
    const NavGrid& g = *grid_;
    const int columns = g.Columns();
    const int rows = g.Rows();
    const float climb = g.Settings().agentMaxClimb;
    constexpr int kFar = 255;
    std::vector<int> distance(static_cast<size_t>(columns) * static_cast<size_t>(rows), kFar);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            bool smooth = g.Walkable(c, r);
            const float ground = smooth ? g.Height(g.CellIndex(c, r)) : 0.0f;
            for (int dr = -1; dr <= 1 && smooth; ++dr) {
                for (int dc = -1; dc <= 1 && smooth; ++dc) {
                    smooth = g.Walkable(c + dc, r + dr) &&
                             std::fabs(g.Height(g.CellIndex(c + dc, r + dr)) - ground) <= climb;
                }
            }
            if (!smooth) distance[static_cast<size_t>(g.CellIndex(c, r))] = 0;
        }
    }
    const auto relax = [&](int c, int r, int dc, int dr) {
        const int nc = c + dc;
        const int nr = r + dr;
        if (nc < 0 || nr < 0 || nc >= columns || nr >= rows) return;
        int& here = distance[static_cast<size_t>(g.CellIndex(c, r))];
        here = std::min(here, distance[static_cast<size_t>(g.CellIndex(nc, nr))] + 1);
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            relax(c, r, -1, 0);
            relax(c, r, -1, -1);
            relax(c, r, 0, -1);
            relax(c, r, 1, -1);
        }
    }
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = columns - 1; c >= 0; --c) {
            relax(c, r, 1, 0);
            relax(c, r, 1, 1);
            relax(c, r, 0, 1);
            relax(c, r, -1, 1);
        }
    }
    clearance_.assign(distance.size(), 0);
    for (size_t i = 0; i < distance.size(); ++i)
        clearance_[i] = static_cast<std::uint8_t>(std::max(0, distance[i] - 1));
    for (float z : settings_.lines) PrepareLine(z);
}

NavCrowd::~NavCrowd() = default;

NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
    return const_cast<Agent*>(static_cast<const NavCrowd*>(this)->Find(id));
}

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const {
    if (id.IsNull() || id.index1 > agents_.size()) return nullptr;
    const Agent& a = agents_[id.index1 - 1];
    return a.active && a.generation == id.generation ? &a : nullptr;
}

NavAgentId NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params) {
    if (!grid_) return {};
    if (!ValidParams(params, settings_.maxAgentRadius)) {
        assert(!"NavCrowd::AddAgent: agent parameters out of range");
        Log::Error("NavCrowd: agent parameters out of range (radius must be in (0, maxAgentRadius])");
        return {};
    }
    const std::optional<glm::vec3> onGround = grid_->NearestPoint(position, settings_.searchHalfExtents);
    if (!onGround) {
        Log::Warning("NavCrowd: an agent was refused: it is not close enough to the walkable ground");
        return {};
    }
    std::uint32_t index = 0;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(agents_.size());
        agents_.emplace_back();
    }
    Agent& a = agents_[index];
    const std::uint32_t generation = a.generation;
    a = Agent{};
    a.generation = generation;
    a.active = true;
    a.position = {onGround->x, onGround->z};
    a.stepStart = a.position;
    a.y = onGround->y;
    a.radius = params.radius;
    a.height = params.height;
    a.speed = params.speed;
    a.acceleration = params.acceleration;
    a.stoppingDistance = params.stoppingDistance;
    a.separationWeight = params.separationWeight;
    ++agentCount_;
    return {index + 1, generation};
}

void NavCrowd::Release(Agent& a) {
    if (a.field >= 0) --fields_[static_cast<size_t>(a.field)]->users;
    a.field = -1;
}

bool NavCrowd::Remove(NavAgentId id) {
    Agent* a = Find(id);
    if (!a) return false;
    Release(*a);
    wakePoints_.push_back(a->position);
    a->active = false;
    if (++a->generation == 0) a->generation = 1;  // zero never names a live agent
    free_.push_back(id.index1 - 1);
    --agentCount_;
    return true;
}

void NavCrowd::Wake(Agent& a) {
    a.asleep = false;
    a.lookAfter = std::min(a.lookAfter, clock_);
    a.stillTime = 0.0f;
    // Still counted as pressing, but given the time to get going again before it rests.
    a.blockedTime = std::min(a.blockedTime, kPressTime);
}

std::int32_t NavCrowd::FieldFor(float z) {
    const int row = grid_->RowOf(z);
    if (row < 0 || row >= grid_->Rows()) return -1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i]->row == row) {
            ++fields_[i]->users;
            fields_[i]->lastUse = ++fieldClock_;
            return static_cast<std::int32_t>(i);
        }
    }
    size_t slot = fields_.size();
    if (fields_.size() >= kKeptFields) {
        // Replace the line no agent has headed for the longest; lines in use are never dropped.
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i]->users == 0 && (slot == fields_.size() || fields_[i]->lastUse < fields_[slot]->lastUse)) {
                slot = i;
            }
        }
    }
    if (slot >= static_cast<size_t>(std::numeric_limits<std::int16_t>::max())) {
        Log::Error("NavCrowd: too many lines in use at once; an agent will stand where it is");
        return -1;
    }
    auto field = std::make_unique<Field>(*grid_, row);
    field->users = 1;
    field->lastUse = ++fieldClock_;
    if (slot == fields_.size()) {
        fields_.push_back(std::move(field));
    } else {
        fields_[slot] = std::move(field);
    }
    return static_cast<std::int32_t>(slot);
}

bool NavCrowd::PrepareLine(float z) {
    // The use it takes is never given back, so a prepared line stays baked.
    return grid_ && std::isfinite(z) && FieldFor(z) >= 0;
}

// Picks the line (or the standing point) for the agent's destination from where it is now.
void NavCrowd::Aim(Agent& a) {
    Release(a);
    a.arrived = false;
    a.pressing = false;
    a.seeking = false;
    a.missedPlace = false;
    a.blockedTime = 0.0f;
    Wake(a);
    if (!a.hasDestination) return;
    const glm::vec2 goal{a.destination.x, a.destination.z};
    if (Length(goal - a.position) <= std::max(kArriveDistance, a.stoppingDistance)) {
        a.arrived = true;
        a.velocity = {0.0f, 0.0f};
        return;
    }
    a.lineZ = goal.y;
    a.aimX = goal.x;
    a.side = a.position.y > a.lineZ ? 1 : (a.position.y < a.lineZ ? -1 : 0);
    a.field = static_cast<std::int16_t>(FieldFor(a.lineZ));
    if (a.side == 0) {
        a.arrived = true;  // already on its line, somewhere along it
        a.velocity = {0.0f, 0.0f};
    }
}

bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 point) {
    Agent* a = Find(id);
    if (!a || !Finite(point)) return false;
    const std::optional<glm::vec3> onGround = grid_->NearestPoint(point, settings_.searchHalfExtents);
    if (!onGround) return false;
    a->hasDestination = true;
    a->destination = *onGround;
    Aim(*a);
    return true;
}

bool NavCrowd::ClearDestination(NavAgentId id) {
    Agent* a = Find(id);
    if (!a) return false;
    a->hasDestination = false;
    Aim(*a);
    return true;
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 point) {
    Agent* a = Find(id);
    if (!a || !Finite(point)) return false;
    const std::optional<glm::vec3> onGround = grid_->NearestPoint(point, settings_.searchHalfExtents);
    if (!onGround) return false;
    wakePoints_.push_back(a->position);
    a->position = {onGround->x, onGround->z};
    a->stepStart = a->position;
    a->y = onGround->y;
    a->velocity = {0.0f, 0.0f};
    Aim(*a);
    return true;
}

bool NavCrowd::SetSpeed(NavAgentId id, float speed) {
    Agent* a = Find(id);
    if (!a || !(speed >= 0.0f) || !std::isfinite(speed)) return false;
    a->speed = speed;
    Wake(*a);
    return true;
}

bool NavCrowd::Stop(NavAgentId id) {
    Agent* a = Find(id);
    if (!a) return false;
    a->stopped = true;
    a->pressing = false;
    a->velocity = {0.0f, 0.0f};
    return true;
}

bool NavCrowd::Resume(NavAgentId id) {
    Agent* a = Find(id);
    if (!a) return false;
    a->stopped = false;
    Wake(*a);
    return true;
}

std::optional<glm::vec3> NavCrowd::Position(NavAgentId id) const {
    const Agent* a = Find(id);
    if (!a) return std::nullopt;
    return glm::vec3(a->position.x, a->y, a->position.y);
}

std::optional<glm::vec3> NavCrowd::Velocity(NavAgentId id) const {
    const Agent* a = Find(id);
    if (!a) return std::nullopt;
    if (!Moves(*a)) return glm::vec3(0.0f);
    return glm::vec3(a->velocity.x, 0.0f, a->velocity.y);
}

std::optional<glm::vec3> NavCrowd::Destination(NavAgentId id) const {
    const Agent* a = Find(id);
    if (!a || !a->hasDestination) return std::nullopt;
    return a->destination;
}

NavCrowd::Ground NavCrowd::GroundAt(glm::vec2 p) const {
    const int c = grid_->ColumnOf(p.x);
    const int r = grid_->RowOf(p.y);
    return {c, r, grid_->Walkable(c, r) ? grid_->CellIndex(c, r) : -1};
}

float NavCrowd::Remaining(const Agent& a) const {
    return Remaining(a, GroundAt(a.position));
}

float NavCrowd::Remaining(const Agent& a, Ground ground) const {
    if (!a.hasDestination) return 0.0f;
    const auto straightToGoal = [&] { return Length(glm::vec2(a.destination.x, a.destination.z) - a.position); };
    if (a.field < 0) return straightToGoal();
    const float straight = std::fabs(a.position.y - a.lineZ);
    const Field& f = *fields_[static_cast<size_t>(a.field)];
    if (ground.row == f.row || ground.cell < 0) return straight;
    const Field::Cell& cell = f.cells[static_cast<size_t>(ground.cell)];
    if (!std::isfinite(cell.distance)) return straightToGoal();
    const glm::vec2 offset = a.position - grid_->CellCentre(ground.column, ground.row);
    // The field counts to the middle of the line's row; the line itself may lie either side of it.
    const float along = cell.distance - (cell.dx * offset.x + cell.dz * offset.y) +
                        static_cast<float>(a.side) * (f.rowCentreZ - a.lineZ);
    return std::max(along, straight);
}

std::optional<float> NavCrowd::RemainingDistance(NavAgentId id) const {
    const Agent* a = Find(id);
    if (!a) return std::nullopt;
    return Remaining(*a);
}

std::optional<NavAgentState> NavCrowd::State(NavAgentId id) const {
    const Agent* a = Find(id);
    if (!a) return std::nullopt;
    NavAgentState s;
    s.position = {a->position.x, a->y, a->position.y};
    if (Moves(*a)) s.velocity = {a->velocity.x, 0.0f, a->velocity.y};
    s.arrived = a->hasDestination && a->arrived;
    s.pressing = a->hasDestination && a->pressing && !a->arrived && !a->stopped;
    return s;
}

bool NavCrowd::HasReachedDestination(NavAgentId id) const {
    const Agent* a = Find(id);
    return a && a->hasDestination && a->arrived;
}

bool NavCrowd::IsStopped(NavAgentId id) const {
    const Agent* a = Find(id);
    return a && a->stopped;
}

bool NavCrowd::IsPressing(NavAgentId id) const {
    const Agent* a = Find(id);
    return a && a->hasDestination && a->pressing && !a->arrived && !a->stopped;
}

int NavCrowd::AwakeCount() const {
    int n = 0;
    for (const Agent& a : agents_) n += Moves(a) ? 1 : 0;
    return n;
}

// The velocity the agent wants: down its line's field, bent toward its own point while the way is open.
glm::vec2 NavCrowd::Steer(const Agent& a, glm::vec2 push, Ground ground) const {
    if (!a.hasDestination || a.field < 0) return {0.0f, 0.0f};
    if (a.seeking) {
        const glm::vec2 way = a.place - a.position;
        const float length = Length(way);
        return length > 1e-6f ? way * (a.speed / length) : glm::vec2(0.0f);
    }
    const Field& f = *fields_[static_cast<size_t>(a.field)];
    if (ground.cell < 0) return {0.0f, 0.0f};
    const Field::Cell& cell = f.cells[static_cast<size_t>(ground.cell)];
    if (!std::isfinite(cell.distance)) return {0.0f, 0.0f};  // its line cannot be reached from here
    glm::vec2 heading = ground.row == f.row ? glm::vec2(0.0f, a.side > 0 ? -1.0f : 1.0f) : glm::vec2(cell.dx, cell.dz);
    if (!a.pressing) {
        // Only where the field runs straight down the road: beside an obstacle the field knows best.
        const float open = std::clamp((std::fabs(heading.y) - 0.8f) / 0.2f, 0.0f, 1.0f);
        const float remaining = Remaining(a, ground);
        const float fade = std::clamp((remaining - kAimEnd) / (kAimStart - kAimEnd), 0.0f, 1.0f);
        const float lateral = std::clamp(kAimGain * (a.aimX - a.position.x) / std::max(remaining, 0.25f), -1.0f, 1.0f);
        heading.x += lateral * open * fade;
        // Neighbours only nudge it sideways; what holds it back is the separation itself.
        const float along = push.x * heading.x + push.y * heading.y;
        const float squared = heading.x * heading.x + heading.y * heading.y;
        heading += push - heading * (along / squared);
    } else {
        heading.x += a.aimX >= a.position.x ? kLean : -kLean;
    }
    const float length = Length(heading);
    if (length < 1e-6f) return {0.0f, 0.0f};
    return heading * (a.speed / length);
}

// Keeps a move on walkable cells: a blocked axis stops at the edge of the cell it leaves, the other slides on.
glm::vec2 NavCrowd::Confine(glm::vec2 from, glm::vec2 to) const {
    const NavGrid& g = *grid_;
    const float cs = g.CellSize();
    const float climb = g.Settings().agentMaxClimb;
    const glm::vec2 move = to - from;
    const float length = Length(move);
    const int parts = length > 0.5f * cs ? static_cast<int>(std::ceil(length / (0.5f * cs))) : 1;
    const glm::vec2 part = move / static_cast<float>(parts);
    glm::vec2 at = from;
    for (int i = 0; i < parts; ++i) {
        const int fc = g.ColumnOf(at.x);
        const int fr = g.RowOf(at.y);
        if (!g.Walkable(fc, fr)) return at;  // only a placement off the grid lands here; stay put
        const float ground = g.Height(g.CellIndex(fc, fr));
        const auto open = [&](glm::vec2 p) {
            const int c = g.ColumnOf(p.x);
            const int r = g.RowOf(p.y);
            return g.Walkable(c, r) && std::fabs(g.Height(g.CellIndex(c, r)) - ground) <= climb;
        };
        const glm::vec2 next = at + part;
        if (open(next)) {
            at = next;
            continue;
        }
        constexpr float kInset = 1e-3f;
        const glm::vec2 lo = g.CellCentre(fc, fr) - glm::vec2(0.5f * cs - kInset);
        const glm::vec2 hi = g.CellCentre(fc, fr) + glm::vec2(0.5f * cs - kInset);
        const glm::vec2 keepX{next.x, std::clamp(next.y, lo.y, hi.y)};
        const glm::vec2 keepZ{std::clamp(next.x, lo.x, hi.x), next.y};
        const bool xOpen = open(keepX);
        const bool zOpen = open(keepZ);
        if (xOpen && zOpen) {
            at = Length(keepX - at) >= Length(keepZ - at) ? keepX : keepZ;
        } else if (xOpen) {
            at = keepX;
        } else if (zOpen) {
            at = keepZ;
        } else {
            at = {std::clamp(next.x, lo.x, hi.x), std::clamp(next.y, lo.y, hi.y)};
        }
    }
    return at;
}

// The line a mover may not cross and the box of open ground around where it starts the step.
void NavCrowd::Enclose(const Agent& a, Limits& m, Ground ground) const {
    constexpr float kOpen = std::numeric_limits<float>::infinity();
    m.zLow = -kOpen;
    m.zHigh = kOpen;
    if (a.field >= 0 && a.side > 0) m.zLow = a.lineZ;
    if (a.field >= 0 && a.side < 0) m.zHigh = a.lineZ;
    if (ground.cell < 0) {
        m.lo = glm::vec2(kOpen);  // an empty box: every move is tested
        m.hi = glm::vec2(-kOpen);
        return;
    }
    // Kept a hair inside the square, so a point in the box never rounds into a cell beyond it.
    constexpr float kInset = 1e-3f;
    const float k = static_cast<float>(clearance_[static_cast<size_t>(ground.cell)]);
    const float cs = grid_->CellSize();
    const glm::vec2 corner =
        grid_->Origin() + glm::vec2(static_cast<float>(ground.column), static_cast<float>(ground.row)) * cs;
    m.lo = corner - glm::vec2(k * cs - kInset);
    m.hi = corner + glm::vec2((k + 1.0f) * cs - kInset);
}

// A move that never takes the agent past its line, nor off the walkable ground.
glm::vec2 NavCrowd::Shift(const Limits& m, glm::vec2 from, glm::vec2 to) const {
    to.y = std::clamp(to.y, m.zLow, m.zHigh);
    if (to.x >= m.lo.x && to.x <= m.hi.x && to.y >= m.lo.y && to.y <= m.hi.y) return to;
    return Confine(from, to);
}

// Sorts every active agent into buckets, keeping slot order within a bucket: first the movers, then
// the others, so that a mover's body is its index in movers_ and a pair of movers is found once.
void NavCrowd::BuildHash(float dt) {
    const NavGrid& g = *grid_;
    float largest = 0.0f;
    float fastest = 0.0f;
    spots_.resize(agents_.size());
    for (size_t i = 0; i < agents_.size(); ++i) {
        const Agent& a = agents_[i];
        Spot& spot = spots_[i];
        if (!a.active) {
            spot.bucket = kNoBucket;
            continue;
        }
        spot = {a.position, a.radius, a.separationWeight, 0, SpotFlags(a)};
        largest = std::max(largest, a.radius);
        if (spot.flags & kSpotMoves) fastest = std::max(fastest, a.speed);
    }
    // Pairs are found once per step; the margin covers what two agents can close in one step.
    pairMargin_ = 0.05f + 2.0f * fastest * dt;
    const float size = 2.0f * largest + pairMargin_;
    const float width = static_cast<float>(g.Columns()) * g.CellSize();
    const float depth = static_cast<float>(g.Rows()) * g.CellSize();
    bucketSize_ = size;
    inverseBucket_ = 1.0f / size;
    bucketColumns_ = std::max(1, static_cast<int>(std::ceil(width / size)));
    bucketRows_ = std::max(1, static_cast<int>(std::ceil(depth / size)));
    const auto buckets = static_cast<std::uint32_t>(bucketColumns_ * bucketRows_);
    stillBuckets_ = buckets;
    // Counted two places up and summed, so that filling each bucket from its start leaves
    // bucketStart_[b] at the start of bucket b and bucketStart_[b + 1] at its end.
    const size_t keys = 2 * static_cast<size_t>(buckets);
    bucketStart_.assign(keys + 2, 0);
    const glm::vec2 origin = g.Origin();
    for (Spot& spot : spots_) {
        if (spot.bucket == kNoBucket) continue;
        const int c =
            std::clamp(static_cast<int>((spot.position.x - origin.x) * inverseBucket_), 0, bucketColumns_ - 1);
        const int r = std::clamp(static_cast<int>((spot.position.y - origin.y) * inverseBucket_), 0, bucketRows_ - 1);
        spot.bucket = static_cast<std::uint32_t>(r * bucketColumns_ + c) + (spot.flags & kSpotMoves ? 0u : buckets);
        ++bucketStart_[spot.bucket + 2];
    }
    for (size_t b = 2; b < keys + 2; ++b) bucketStart_[b] += bucketStart_[b - 1];
    const std::uint32_t count = bucketStart_[keys + 1];
    moverCount_ = bucketStart_[buckets + 1];
    bodies_.resize(count);
    bodySlot_.resize(count);
    for (size_t i = 0; i < spots_.size(); ++i) {
        const Spot& spot = spots_[i];
        if (spot.bucket == kNoBucket) continue;
        const std::uint32_t k = bucketStart_[spot.bucket + 1]++;
        bodySlot_[k] = static_cast<std::uint32_t>(i);
        bodies_[k] = {spot.position, spot.radius, 0};
    }
}

std::uint32_t NavCrowd::SpotFlags(const Agent& a) const {
    if (!Moves(a)) return a.asleep ? kSpotResting : 0u;
    return kSpotMoves | (!a.pressing && a.separationWeight > 0.0f ? kSpotSoft : 0u);
}

void NavCrowd::ListMovers() {
    movers_.resize(moverCount_);
    limits_.resize(moverCount_);
    for (std::uint32_t k = 0; k < bodies_.size(); ++k) {
        const std::uint32_t slot = bodySlot_[k];
        const Spot& spot = spots_[slot];
        if (k >= moverCount_) {
            bodies_[k].flags = spot.flags & kSpotResting ? kResting : 0u;
            continue;
        }
        Mover& m = movers_[k];
        m = Mover{};
        m.slot = slot;
        m.separationWeight = spot.separationWeight;
        bodies_[k].flags = spot.flags & kSpotSoft ? kSoft : 0u;
    }
}

// Wakes those resting around a point an agent left; true when any woke.
bool NavCrowd::WakeAround(glm::vec2 point) {
    const glm::vec2 origin = grid_->Origin();
    const float reach = bucketSize_;
    const int c0 = std::clamp(static_cast<int>((point.x - reach - origin.x) * inverseBucket_), 0, bucketColumns_ - 1);
    const int c1 = std::clamp(static_cast<int>((point.x + reach - origin.x) * inverseBucket_), 0, bucketColumns_ - 1);
    const int r0 = std::clamp(static_cast<int>((point.y - reach - origin.y) * inverseBucket_), 0, bucketRows_ - 1);
    const int r1 = std::clamp(static_cast<int>((point.y + reach - origin.y) * inverseBucket_), 0, bucketRows_ - 1);
    bool woke = false;
    for (int r = r0; r <= r1; ++r) {
        // Only those that do not move can be resting.
        const size_t row = stillBuckets_ + static_cast<size_t>(r) * static_cast<size_t>(bucketColumns_);
        for (std::uint32_t k = bucketStart_[row + static_cast<size_t>(c0)];
             k < bucketStart_[row + static_cast<size_t>(c1) + 1]; ++k) {
            Agent& a = agents_[bodySlot_[k]];
            if (a.asleep && Length(a.position - point) <= reach) {
                Wake(a);
                woke = true;
            }
        }
    }
    return woke;
}

// Every pair that may touch within the step, each once, with the walkers' sideways push.
void NavCrowd::CollectPairs() {
    const glm::vec2 origin = grid_->Origin();
    const float margin = pairMargin_;
    const auto columns = static_cast<size_t>(bucketColumns_);
    size_t count = 0;
    // Appends the bodies of [first, last) that come near body i, without a branch to mispredict.
    const auto scan = [&](std::uint32_t i, const Body& a, std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t j = first; j < last; ++j) {
            const Body& b = bodies_[j];
            const glm::vec2 d = a.position - b.position;
            const float reach = a.radius + b.radius + margin;
            pairs_[count] = {i, j};
            count += static_cast<size_t>(d.x * d.x + d.y * d.y < reach * reach);
        }
    };
    for (std::uint32_t i = 0; i < moverCount_; ++i) {
        const Body a = bodies_[i];
        const int bc = std::clamp(static_cast<int>((a.position.x - origin.x) * inverseBucket_), 0, bucketColumns_ - 1);
        const int br = std::clamp(static_cast<int>((a.position.y - origin.y) * inverseBucket_), 0, bucketRows_ - 1);
        const size_t c0 = static_cast<size_t>(std::max(0, bc - 1));
        const size_t c1 = static_cast<size_t>(std::min(bucketColumns_ - 1, bc + 1)) + 1;
        const int r0 = std::max(0, br - 1);
        const int r1 = std::min(bucketRows_ - 1, br + 1);
        const size_t row = static_cast<size_t>(br) * columns;
        // Other movers only ahead of it in bucket order: the rest of its bucket, the one to its
        // right and the row below. Those behind list the pair themselves.
        const std::uint32_t aheadEnd = bucketStart_[row + c1];
        const size_t below = row + columns;
        const bool hasBelow = br + 1 < bucketRows_;
        size_t candidates = aheadEnd - (i + 1);
        if (hasBelow) candidates += bucketStart_[below + c1] - bucketStart_[below + c0];
        for (int r = r0; r <= r1; ++r) {
            const size_t still = stillBuckets_ + static_cast<size_t>(r) * columns;
            candidates += bucketStart_[still + c1] - bucketStart_[still + c0];
        }
        if (pairs_.size() < count + candidates) pairs_.resize(2 * (count + candidates));
        const size_t first = count;
        // Listed row by row, as the separation passes settle a press best in that order.
        for (int r = r0; r <= r1; ++r) {
            const size_t still = stillBuckets_ + static_cast<size_t>(r) * columns;
            scan(i, a, bucketStart_[still + c0], bucketStart_[still + c1]);
            if (r == br) scan(i, a, i + 1, aheadEnd);
            if (r == br + 1) scan(i, a, bucketStart_[below + c0], bucketStart_[below + c1]);
        }
        // The sideways push between walkers about to touch; a pressing agent ignores it, so the
        // press costs no square roots.
        const bool aSoft = (a.flags & kSoft) != 0;
        const float aWeight = movers_[i].separationWeight;
        glm::vec2 aPush{0.0f};
        for (size_t k = first; k < count; ++k) {
            const std::uint32_t j = pairs_[k].b;
            const Body& b = bodies_[j];
            const bool bSoft = (b.flags & kSoft) != 0;
            if (!aSoft && !bSoft) continue;
            const glm::vec2 d = a.position - b.position;
            const float touch = a.radius + b.radius;
            const float d2 = d.x * d.x + d.y * d.y;
            const float sideReach = touch * (1.0f + kSeparationRange);
            if (d2 >= sideReach * sideReach) continue;
            const float distance = std::sqrt(d2);
            const float gap = distance - touch;
            if (gap >= kSeparationRange * touch || distance < 1e-6f) continue;
            const float strength = 1.0f - std::max(gap, 0.0f) / (kSeparationRange * touch);
            const glm::vec2 n = d / distance;
            if (aSoft) aPush += n * (strength * aWeight);
            if (bSoft) movers_[j].push -= n * (strength * movers_[j].separationWeight);
        }
        movers_[i].push += aPush;
    }
    pairs_.resize(count);
}

// Pushes touching pairs apart; resting and standing agents do not give way, walkers take it all.
void NavCrowd::Separate() {
    // Overlaps below this are rounding left by the pass before, not worth another pass.
    constexpr float kSlack = 1e-4f;
    for (int pass = 0; pass < kSeparationPasses; ++pass) {
        bool moved = false;
        for (const Pair& p : pairs_) {
            Body& a = bodies_[p.a];
            Body& b = bodies_[p.b];
            const glm::vec2 d = a.position - b.position;
            const float touch = a.radius + b.radius;
            const float d2 = d.x * d.x + d.y * d.y;
            const float inside = touch - kSlack;
            if (d2 >= inside * inside) continue;
            const float distance = std::sqrt(d2);
            // Two at the same spot part along x, the lower body to the right: any fixed choice keeps runs repeatable.
            const glm::vec2 n = distance > 1e-6f ? d / distance : glm::vec2(p.a < p.b ? 1.0f : -1.0f, 0.0f);
            const float overlap = touch - distance;
            const bool bGives = p.b < moverCount_;
            const float share = bGives ? 0.5f : 1.0f;
            a.position = Shift(limits_[p.a], a.position, a.position + n * (overlap * share));
            if (bGives) b.position = Shift(limits_[p.b], b.position, b.position - n * (overlap * share));
            moved = true;
        }
        if (!moved) break;
    }
}

// After the step: velocity, arrival, whether it was held back, and rest.
void NavCrowd::Settle(Agent& a, float dt) {
    const glm::vec2 moved = a.position - a.stepStart;
    // Keeps what of the step was its own: a shove back or beyond its pace carries no momentum into
    // the next step, or a packed crowd would bounce off itself.
    glm::vec2 velocity = moved / dt;
    const float tried2 = a.desired.x * a.desired.x + a.desired.y * a.desired.y;
    if (tried2 > 1e-12f) {
        const float along = (velocity.x * a.desired.x + velocity.y * a.desired.y) / tried2;
        if (along < 0.0f) velocity -= a.desired * along;
        const float size = Length(velocity);
        const float most = std::sqrt(tried2);
        if (size > most) velocity *= most / size;
    } else {
        velocity = {0.0f, 0.0f};
    }
    a.velocity = velocity;
    const Ground ground = GroundAt(a.position);
    if (ground.cell >= 0) a.y = grid_->Height(ground.cell);
    const float arrive = std::max(a.stoppingDistance, kArriveDistance);
    // The way left is never shorter than the straight distance to the line, which is cheap to test first.
    const bool near = a.field < 0 || std::fabs(a.position.y - a.lineZ) <= arrive;
    if (a.hasDestination && near && Remaining(a, ground) <= arrive) {
        a.arrived = true;
        a.pressing = false;
        a.blockedTime = 0.0f;
        a.velocity = {0.0f, 0.0f};
        return;
    }
    // Measured against its full speed, so that an agent held at a crawl behind others counts as blocked.
    const float tried = Length(a.desired);
    bool blocked = false;
    if (tried > 1e-6f) {
        // On its way to a free place, sliding round whoever is in the way counts as getting on.
        if (a.seeking) {
            blocked = Length(moved) < kSeekingShare * a.speed * dt;
            a.seekTime -= dt;
        } else {
            // Progress counts no further than its own step: being shoved forward out of an overlap is
            // not a free step, or two resting neighbours would keep waking each other.
            const float progress = std::min((moved.x * a.desired.x + moved.y * a.desired.y) / tried, tried * dt);
            blocked = progress < kBlockedShare * a.speed * dt;
        }
    }
    a.blockedTime = blocked ? a.blockedTime + dt : 0.0f;
    // Only a free step wakes the neighbours it leaves: the jostle of a press must not keep it awake.
    if (!blocked && Length(moved) > kWakeStep) a.movedTick = tick_;
    if (a.seeking && (a.blockedTime >= kPressTime || a.seekTime <= 0.0f || Length(a.place - a.position) < 0.05f)) {
        a.seeking = false;
        a.missedPlace = Length(a.place - a.position) >= 0.05f;
        a.lookAfter = clock_ + kLookAgain;
    }
    a.pressing = a.hasDestination && a.blockedTime >= kPressTime;
    // Held back for long enough, it rests even while the press around it still jostles it a little.
    const bool pressedOut = a.blockedTime >= kPressTime + kRestTime;
    // Held back: a free place one body further on, beside those in front, is worth a sidestep. It
    // looks once more before it rests, as the rows around it may have settled since it last looked;
    // the place it has just failed to reach does not count then, or it would go for it for ever.
    if (a.pressing && (clock_ >= a.lookAfter || pressedOut)) {
        const bool due = clock_ >= a.lookAfter;
        const glm::vec2 missed = a.place;
        const bool wasMissed = a.missedPlace;
        a.lookAfter = clock_ + kLookAgain;
        a.missedPlace = false;
        glm::vec2 place{0.0f};
        if (FreePlace(a, place) && (due || !wasMissed || Length(place - missed) > a.radius)) {
            a.place = place;
            a.seeking = true;
            // Time enough to get round those in the way; past it the place was not to be had.
            a.seekTime = kSeekPatience + 2.0f * Length(a.place - a.position) / std::max(a.speed, 0.1f);
            a.pressing = false;
            a.blockedTime = 0.0f;
            a.stillTime = 0.0f;
            return;
        }
    }
    a.stillTime = Length(moved) < kStillSpeed * dt ? a.stillTime + dt : 0.0f;
    const bool idle = tried <= 1e-6f;
    if (pressedOut || (idle && a.stillTime >= kRestTime)) {
        a.asleep = true;
        a.velocity = {0.0f, 0.0f};
    }
}

bool NavCrowd::IsFree(std::uint32_t self, glm::vec2 p, float radius) const {
    const glm::vec2 origin = grid_->Origin();
    const int bc = std::clamp(static_cast<int>((p.x - origin.x) * inverseBucket_), 0, bucketColumns_ - 1);
    const int br = std::clamp(static_cast<int>((p.y - origin.y) * inverseBucket_), 0, bucketRows_ - 1);
    const size_t c0 = static_cast<size_t>(std::max(0, bc - 1));
    const size_t c1 = static_cast<size_t>(std::min(bucketColumns_ - 1, bc + 1)) + 1;
    for (size_t half : {size_t{0}, static_cast<size_t>(stillBuckets_)}) {
        for (int r = std::max(0, br - 1); r <= std::min(bucketRows_ - 1, br + 1); ++r) {
            const size_t rowStart = half + static_cast<size_t>(r) * static_cast<size_t>(bucketColumns_);
            for (std::uint32_t k = bucketStart_[rowStart + c0]; k < bucketStart_[rowStart + c1]; ++k) {
                if (bodySlot_[k] == self) continue;
                const Body& other = bodies_[k];
                const glm::vec2 d = other.position - p;
                const float reach = radius + other.radius;
                if (d.x * d.x + d.y * d.y < reach * reach) return false;
            }
        }
    }
    return true;
}

// Nearest free spot a body nearer the line (on it, if that is nearer), first on the side of its own point.
bool NavCrowd::FreePlace(const Agent& a, glm::vec2& place) const {
    if (a.field < 0 || a.side == 0) return false;
    const auto self = static_cast<std::uint32_t>(&a - agents_.data());
    const float towards = a.side > 0 ? -1.0f : 1.0f;
    float z = a.position.y + towards * 2.0f * a.radius;
    if ((z - a.lineZ) * static_cast<float>(a.side) < 0.0f) z = a.lineZ;
    const float first = a.aimX >= a.position.x ? 1.0f : -1.0f;
    for (int k = 1; k <= kPlaceSearch; ++k) {
        for (float side : {first, -first}) {
            const glm::vec2 p{a.position.x + side * static_cast<float>(k) * a.radius, z};
            // Only a place it can walk straight to: one beyond a wreck would be sought for ever.
            if (grid_->WalkableAt(p) && IsFree(self, p, a.radius) && Length(Confine(a.position, p) - p) < 1e-3f) {
                place = p;
                return true;
            }
        }
    }
    return false;
}

void NavCrowd::Update(float dt) {
    if (!grid_ || !(dt > 0.0f) || !std::isfinite(dt)) return;
    bool anyMoves = !wakePoints_.empty();
    for (size_t i = 0; i < agents_.size() && !anyMoves; ++i) anyMoves = Moves(agents_[i]);
    if (!anyMoves) return;

    ++tick_;
    clock_ += dt;
    BuildHash(dt);
    bool woke = false;
    for (glm::vec2 p : wakePoints_) woke = WakeAround(p) || woke;
    wakePoints_.clear();
    if (woke) BuildHash(dt);  // those woken move this step
    ListMovers();
    if (movers_.empty()) return;
    CollectPairs();

    for (std::uint32_t i = 0; i < moverCount_; ++i) {
        Mover& m = movers_[i];
        Agent& a = agents_[m.slot];
        a.stepStart = a.position;
        const Ground ground = GroundAt(a.position);
        Enclose(a, limits_[i], ground);
        const glm::vec2 want = Steer(a, m.push, ground);
        glm::vec2 change = want - a.velocity;
        const float limit = a.acceleration * dt;
        const float size = Length(change);
        if (size > limit) change *= limit / size;
        a.velocity += change;
        // What it tries this step, to judge afterwards whether others held it back.
        a.desired = Length(want) > 1e-6f ? a.velocity : glm::vec2(0.0f);
        bodies_[i].position = Shift(limits_[i], a.position, a.position + a.velocity * dt);
        m.walked = bodies_[i].position - a.position;
    }
    Separate();
    for (std::uint32_t i = 0; i < moverCount_; ++i) {
        Mover& m = movers_[i];
        Agent& a = agents_[m.slot];
        // Its own step and the shoves of the separation together stay within its pace, so a zombie
        // never lurches and two placed on top of one another part over a few steps.
        const glm::vec2 step = bodies_[i].position - a.position;
        const float most = a.speed * dt;
        if (step.x * step.x + step.y * step.y > most * most)
            bodies_[i].position = Shift(limits_[i], a.position, a.position + Paced(m.walked, step - m.walked, most));
        a.position = bodies_[i].position;
        Settle(a, dt);
        m.stepStart = a.stepStart;
        m.freeStep = a.movedTick == tick_;
        m.resting = a.asleep;
    }

    // A neighbour stepping away from a resting agent opens a gap beside it: it looks again next
    // step. One stepping up to it (the next row arriving) leaves it resting.
    const auto opened = [](const Mover& mover, glm::vec2 now, glm::vec2 resting) {
        return Length(now - resting) > Length(mover.stepStart - resting) + kWakeStep;
    };
    for (const Pair& p : pairs_) {
        Body& a = bodies_[p.a];
        Body& b = bodies_[p.b];
        Mover& am = movers_[p.a];
        Mover* bm = p.b < moverCount_ ? &movers_[p.b] : nullptr;
        const bool bRests = bm ? bm->resting : (b.flags & kResting) != 0;
        if (bRests && am.freeStep && opened(am, a.position, b.position)) {
            Wake(agents_[bodySlot_[p.b]]);
            if (bm) bm->resting = false;
            b.flags &= ~kResting;
        }
        if (am.resting && bm && bm->freeStep && opened(*bm, b.position, a.position)) {
            Wake(agents_[bodySlot_[p.a]]);
            am.resting = false;
        }
    }
}

}  // namespace engine
