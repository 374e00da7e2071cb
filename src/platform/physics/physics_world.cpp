#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/collider.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/runtime.h"

namespace fp {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::fromBt;
using detail::toBt;

namespace {

// Broadphase groups decide which pairs Bullet looks at: static colliders never meet each other and kinematic
// bodies do not meet statics (neither moves the other); dynamic bodies meet everything. A trigger pair only
// makes trigger calls, so it is needed only where one side's object handles them: a trigger whose object does
// ("listening") meets everything, one whose object does not ("quiet") meets only listening colliders.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kGroupListener = 64;
constexpr int kGroupQuietTrigger = 128;
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;
constexpr int kMaskPassive = kGroupDynamic | kGroupTrigger;

/// Whether a component of `object` handles trigger calls.
bool handlesTriggers(const GameObject& object) {
    for (const Component* c : object.components())
        if (c->type().handlesTriggers) return true;
    return false;
}

// Longer rays are first clipped to the extent of the world, so that a ray "to infinity" keeps its precision.
constexpr float kLongRay = 1e4f;

bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

std::unique_ptr<btCollisionShape> makeShape(const ShapeDims& d) {
    switch (d.kind) {
    case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(d.halfExtents));
        // Bullet rounds box edges by the margin, taken from inside; keep it well below the thinnest side.
        float thinnest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
        box->setMargin(std::min(0.04f, thinnest * 0.25f));
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(d.radius);
    case ShapeKind::Capsule: {
        float length = d.halfSegment * 2;
        if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, length);
        if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, length);
        return std::make_unique<btCapsuleShape>(d.radius, length);
    }
    }
    return nullptr;
}

enum class TriggerCall : uint8_t { Enter, Stay, Exit };

/// Two overlapping colliders; `a` is the trigger (the older one when both are). `enteredA` / `enteredB`: that
/// side was told of the enter, so it is the one to hear of stays and the exit.
struct TriggerPair {
    uint64_t key;
    Handle a, b;
    bool enteredA = false, enteredB = false;
};
struct TriggerEvent {
    TriggerCall call;
    Handle a, b;
    uint64_t key = 0;
    // Exits only: which sides were told of the enter.
    bool toA = true, toB = true;
};

uint64_t pairKey(uint32_t x, uint32_t y) {
    if (x > y) std::swap(x, y);
    return (static_cast<uint64_t>(x) << 32) | y;
}

bool keyHas(uint64_t key, uint32_t id) {
    return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id;
}

Collider* resolveCollider(Handle h) { return Ref<Collider>::fromHandle(h).get(); }

/// Calls the trigger handler on the live components of `object`; components added by a handler wait for the
/// next event.
void sendTrigger(GameObject& object, TriggerCall call, Collider& other) {
    const size_t count = object.components().size();
    for (size_t i = 0; i < count && i < object.components().size(); ++i) {
        Component* c = object.components()[i];
        if (!c->isActiveAndEnabled()) continue;
        switch (call) {
        case TriggerCall::Enter:
            c->onTriggerEnter(other);
            break;
        case TriggerCall::Stay:
            c->onTriggerStay(other);
            break;
        case TriggerCall::Exit:
            c->onTriggerExit(other);
            break;
        }
    }
}

/// Clips a long ray to the world box; false when the ray cannot reach anything.
bool clipToBox(Vec3 origin, Vec3 dir, Vec3 lo, Vec3 hi, float& maxDistance) {
    float tEnter = 0, tExit = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / dir[i], t2 = (hi[i] - origin[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
    }
    if (tEnter > tExit) return false;
    maxDistance = tExit;
    return true;
}

/// The exact shape test on each candidate of a ray walk. The closest-hit walk shrinks its limit as it goes; of
/// hits at the same distance the older collider (smaller id) wins, whatever order the tree gives them in.
struct RayWalk {
    Vec3 origin{0, 0, 0}, direction{0, 0, 1};
    float maxDistance = 0;
    bool triggers = true;
    std::vector<std::pair<uint32_t, RaycastHit>>* all = nullptr;
    const ColliderProxy* best = nullptr;
    Vec3 bestNormal{0, 0, 0};

    void test(const ColliderProxy& p) {
        if (p.trigger && !triggers) return;
        float d;
        Vec3 n;
        if (!raycastShape(p.dims, p.pose, origin, direction, maxDistance, d, n)) return;
        if (all) {
            all->push_back({p.id, {p.collider, origin + direction * d, n, d}});
        } else if (!best || d < maxDistance || p.id < best->id) {
            best = &p;
            maxDistance = d;
            bestNormal = n;
        }
    }
};

/// Whether the ray enters the box within `limit` (`inverse` holds 1 / direction, 0 for a zero component).
bool rayEntersBox(const btDbvtVolume& box, Vec3 origin, Vec3 direction, Vec3 inverse, float limit) {
    float tEnter = 0, tExit = limit;
    for (int i = 0; i < 3; ++i) {
        const float lo = box.Mins()[i], hi = box.Maxs()[i];
        if (direction[i] == 0) {
            if (origin[i] < lo || origin[i] > hi) return false;
            continue;
        }
        float t1 = (lo - origin[i]) * inverse[i], t2 = (hi - origin[i]) * inverse[i];
        if (t1 > t2) std::swap(t1, t2);
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    return true;
}

struct SphereWalk final : btBroadphaseAabbCallback {
    Vec3 center{0, 0, 0};
    float radius = 0;
    bool triggers = true;
    std::vector<Collider*>* out = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == detail::kBodyObject) {
            for (const ColliderProxy* p : static_cast<const BodyProxy*>(object->getUserPointer())->children) test(*p);
        } else if (object->getUserIndex() == detail::kColliderObject) {
            test(*static_cast<const ColliderProxy*>(object->getUserPointer()));
        }
        return true;
    }

    void test(const ColliderProxy& p) {
        if (p.trigger && !triggers) return;
        Vec3 d = closestPointOnShape(p.dims, p.pose, center) - center;
        if (glm::dot(d, d) <= radius * radius) out->push_back(p.collider);
    }
};

}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// --- the Bullet side ---------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The shape of a body without colliders: it falls, but touches nothing and no ray finds it.
    btEmptyShape emptyShape;

    std::vector<ColliderProxy*> colliders;
    std::vector<BodyProxy*> bodies;
    uint32_t nextId = 1;
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    bool autoSync = true;
    // Objects whose transform changed since it was last pushed (reported by their armed transforms).
    std::vector<Handle> moved, syncing;
    World* sceneWorld = nullptr;  // whose transforms report their changes to us

    // Ray casts walk a tree of their own over the colliders' exact shapes, not Bullet's broadphase: that one is
    // for pairs and is reshaped a little every step, in an order that follows heap addresses (among a thousand
    // soldiers it grew 35 deep, and a ray tested some fifty of its nodes where three do). Leaves are padded so
    // that small moves leave them in place; a leaf that moves out is taken out and put back in where it fits
    // best, which keeps the tree good. It is rebuilt whole once the leaves new since it last was reach a quarter
    // of it: a rebuild costs about 0.3 us a leaf, too much to pay for moves.
    btDbvt queryTree;
    size_t queryInserts = 0;
    std::vector<const btDbvtNode*> queryStack;

    // Overlapping pairs as of the last step, sorted by key; the rest is scratch kept for its capacity.
    std::vector<TriggerPair> pairs, found;
    std::vector<TriggerEvent> pendingExits, events, enters, stays;

    Impl() {
        world.setGravity(toBt(gravity));
        // Static colliders sleep and are refreshed by hand when they move; only awake objects need Bullet's pass.
        world.setForceUpdateAllAabbs(false);
        sceneWorld = &Runtime::current().world();
        sceneWorld->setTransformChangeHook(&Impl::transformChanged, this);
        sceneWorld->setTriggerHandlerHook(&Impl::triggerHandlerAdded, this);
    }

    /// A component that handles trigger calls joined `object`: its quiet colliders start listening.
    static void triggerHandlerAdded(void* context, GameObject& object) {
        auto& m = *static_cast<Impl*>(context);
        for (Component* c : object.components()) {
            ColliderProxy* p = m.colliderProxyOf(c);
            if (!p || p->listens) continue;
            if (p->inCompound()) {
                m.rebuildBody(*p->body);
            } else {
                m.dropStandalone(*p);
                m.makeStandalone(*p);
            }
        }
    }

    static void transformChanged(void* context, Transform& changed) {
        static_cast<Impl*>(context)->moved.push_back(changed.gameObject().handle());
    }

    ~Impl() {
        sceneWorld->setTransformChangeHook(nullptr, nullptr);
        sceneWorld->setTriggerHandlerHook(nullptr, nullptr);
        for (ColliderProxy* p : colliders) {
            if (p->object) world.removeCollisionObject(p->object.get());
            p->collider->proxy_ = nullptr;
            p->collider->world_ = nullptr;
        }
        for (BodyProxy* b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            b->component->body_ = nullptr;
            b->component->world_ = nullptr;
        }
        for (ColliderProxy* p : colliders) delete p;
        for (BodyProxy* b : bodies) delete b;
        queryTree.clear();
    }

    static ShapePose bodyPose(const BodyProxy& b) { return {b.position, b.rotation}; }
    static bool sameObject(const ColliderProxy& p, const BodyProxy& b) {
        return &p.collider->gameObject() == &b.component->gameObject();
    }

    template <class P>
    void reportBadPose(P& proxy, const GameObject& object) {
        if (proxy.reportedBadPose) return;
        proxy.reportedBadPose = true;
        logError("Physics: '" + object.name() + "' has a non-finite position or rotation; physics keeps its last pose");
    }

    // The physics component types, to tell components apart without dynamic_cast on the hot path.
    const ComponentType* const colliderTypes[4] = {&componentType<BoxCollider>(), &componentType<SphereCollider>(),
                                                   &componentType<CapsuleCollider>(), &componentType<MeshCollider>()};
    const ComponentType* const rigidbodyType = &componentType<Rigidbody>();

    ColliderProxy* colliderProxyOf(Component* c) const {
        const ComponentType* t = &c->type();
        for (const ComponentType* ct : colliderTypes)
            if (t == ct) return static_cast<Collider*>(c)->proxy_;
        return nullptr;
    }
    BodyProxy* bodyProxyOf(Component* c) const {
        return &c->type() == rigidbodyType ? static_cast<Rigidbody*>(c)->body_ : nullptr;
    }

    /// Whether anything on `object` is still live in physics (its transform then stays watched).
    bool hasProxies(const GameObject& object) const {
        for (Component* c : object.components())
            if (colliderProxyOf(c) || bodyProxyOf(c)) return true;
        return false;
    }

    void unwatchIfUnused(GameObject& object) const {
        if (!hasProxies(object)) object.transform().armChangeReport(false);
    }

    BodyProxy* findBody(const Collider& c) const {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->body_) return rb->body_;
        return nullptr;
    }

    /// Reads the collider's transform into its record; returns the replaced shape when the scale changed (or
    /// `newShape` asks for one), to be freed once Bullet no longer refers to it.
    std::unique_ptr<btCollisionShape> refresh(ColliderProxy& p, bool newShape) {
        const Transform& t = p.collider->transform();
        Vec3 pos = t.position(), scale = t.lossyScale();
        Quat rot = t.rotation();
        ShapePose pose{t.transformPoint(p.collider->center()), rot};
        if (isFinite(pos) && isFinite(rot) && isFinite(pose.position)) {
            p.position = pos;
            p.rotation = rot;
            p.pose = pose;
        } else {
            reportBadPose(p, p.collider->gameObject());
        }
        std::unique_ptr<btCollisionShape> old;
        if (newShape || (scale != p.scale && isFinite(scale))) {
            if (isFinite(scale)) p.scale = scale;
            p.dims = p.collider->scaledDims(p.scale);
            old = std::move(p.shape);
            p.shape = makeShape(p.dims);
        }
        placeForQueries(p);
        return old;
    }

    // --- the query tree ------------------------------------------------------------------------------------

    static constexpr float kQueryPadding = 0.25f;
    static constexpr float kQueryReach = 4.0f;

    /// Puts `p` into the query tree, or moves its leaf when its shape has left the padded box. A moved leaf is
    /// padded by as far as it went since it was last placed, so that a collider going to and fro stays in its
    /// box and one going one way is placed again only every so often; one that jumped further than kQueryReach
    /// is taken as placed anew.
    void placeForQueries(ColliderProxy& p) {
        const Bounds b = shapeBounds(p.dims, p.pose);
        if (!isFinite(b.center) || !isFinite(b.extents)) return;  // keeps its last box
        const btDbvtVolume exact = btDbvtVolume::FromCE(toBt(b.center), toBt(b.extents));
        float padding = kQueryPadding;
        if (p.queryLeaf) {
            if (p.queryLeaf->volume.Contain(exact)) return;
            const Vec3 d = glm::abs(b.center - p.queryCenter);
            const float moved = std::max({d.x, d.y, d.z});
            if (moved <= kQueryReach) padding = std::max(padding, moved);
        }
        btDbvtVolume padded = btDbvtVolume::FromCE(toBt(b.center), toBt(b.extents + Vec3(padding)));
        if (p.queryLeaf) {
            queryTree.update(p.queryLeaf, padded);
        } else {
            p.queryLeaf = queryTree.insert(padded, &p);
            ++queryInserts;
        }
        p.queryCenter = b.center;
    }

    void dropFromQueries(ColliderProxy& p) {
        if (!p.queryLeaf) return;
        queryTree.remove(p.queryLeaf);
        p.queryLeaf = nullptr;
    }

    /// Rebuilds the tree top-down when many leaves were put in since it was last built.
    void tidyQueryTree() {
        if (queryInserts < 16 || queryInserts * 4 < static_cast<size_t>(queryTree.m_leaves)) return;
        // Groups of up to 16 are paired bottom-up, which costs the cube of their size but fits them better.
        queryTree.optimizeTopDown(16);
        queryInserts = 0;
    }

    void makeStandalone(ColliderProxy& p) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(p.shape.get());
        object->setWorldTransform(toBt(p.pose));
        object->setUserPointer(&p);
        object->setUserIndex(detail::kColliderObject);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        p.listens = handlesTriggers(p.collider->gameObject());
        int group, mask;
        if (p.trigger) {
            group = p.listens ? kGroupTrigger | kGroupListener : kGroupQuietTrigger;
            mask = p.listens ? kMaskAll : kGroupListener;
        } else {
            group = p.listens ? kGroupStatic | kGroupListener : kGroupStatic;
            mask = p.listens ? kMaskPassive | kGroupQuietTrigger : kMaskPassive;
        }
        world.addCollisionObject(object.get(), group, mask);
        // Triggers stay awake so that their pairs are always tested; statics sleep like Bullet's own.
        object->forceActivationState(p.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        p.object = std::move(object);
    }

    void dropStandalone(ColliderProxy& p) {
        if (!p.object) return;
        world.removeCollisionObject(p.object.get());
        p.object.reset();
    }

    void updateChildPoses(BodyProxy& b) {
        ShapePose frame = bodyPose(b);
        for (ColliderProxy* p : b.children) {
            p->pose = detail::compose(frame, p->local);
            placeForQueries(*p);
        }
    }

    /// Rebuilds the body's compound, mass and flags from its component and colliders, and puts it back.
    void rebuildBody(BodyProxy& b) {
        btRigidBody& rb = *b.body;
        if (b.inWorld) {
            world.removeRigidBody(&rb);
            b.inWorld = false;
        }
        Rigidbody& c = *b.component;
        const Transform& t = c.transform();
        if (isFinite(t.position()) && isFinite(t.rotation())) {
            b.position = t.position();
            b.rotation = t.rotation();
        } else {
            reportBadPose(b, c.gameObject());
        }
        ShapePose frame = bodyPose(b);
        std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        b.children.clear();
        for (ColliderProxy* p : b.colliders) {
            if (p->trigger) continue;
            if (auto old = refresh(*p, false)) oldShapes.push_back(std::move(old));
            p->local = detail::relative(frame, p->pose);
            p->childIndex = static_cast<int>(b.children.size());
            b.children.push_back(p);
            compound->addChildShape(toBt(p->local), p->shape.get());
        }
        rb.setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get());
        b.compound = std::move(compound);

        int flags =
            rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (c.isKinematic_) {
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(1, 1, 1);
            inertia *= c.mass_ / 6;  // a unit box, for a body with nothing to measure
            if (!b.children.empty()) b.compound->calculateLocalInertia(c.mass_, inertia);
            rb.setMassProps(c.mass_, inertia);
            rb.setCollisionFlags(flags);
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0);
        }
        rb.updateInertiaTensor();
        btTransform pose = toBt(frame);
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        rb.setFlags(c.useGravity_ ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                  : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        detail::applyConstraints(rb, c.constraints_);
        // The body listens where one of its colliders' objects does (trigger calls go to the collider's object).
        bool listens = false;
        for (ColliderProxy* p : b.children) listens = (p->listens = handlesTriggers(p->collider->gameObject())) || listens;
        int group = (c.isKinematic_ ? kGroupKinematic : kGroupDynamic) | (listens ? kGroupListener : 0);
        int mask = b.children.empty() ? 0 : c.isKinematic_ ? kMaskPassive : kMaskAll;
        if (listens && mask) mask |= kGroupQuietTrigger;
        world.addRigidBody(&rb, group, mask);
        if (!c.useGravity_) rb.setGravity(btVector3(0, 0, 0));
        b.inWorld = true;
        updateChildPoses(b);
    }

    /// Ends every overlap of `p`: one exit each, delivered at the next delivery point.
    void endPairsOf(const ColliderProxy& p) {
        auto mine = [&](const TriggerPair& pair) {
            if (!keyHas(pair.key, p.id)) return false;
            pendingExits.push_back(exitOf(pair));
            return true;
        };
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), mine), pairs.end());
    }

    template <class T>
    static void eraseSlot(std::vector<T*>& list, T* item) {
        size_t slot = item->slot;
        list[slot] = list.back();
        list[slot]->slot = slot;
        list.pop_back();
    }

    // --- pushing and pulling transforms --------------------------------------------------------------------

    void syncBody(BodyProxy& b) {
        const Transform& t = b.component->transform();
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        if (pos == b.position && rot == b.rotation) return;
        if (!isFinite(pos) || !isFinite(rot)) return reportBadPose(b, b.component->gameObject());
        b.position = pos;
        b.rotation = rot;
        btTransform pose = toBt(bodyPose(b));
        btRigidBody& rb = *b.body;
        rb.setWorldTransform(pose);
        // A kinematic body keeps last step's pose as its interpolation pose: Bullet derives its velocity from it.
        if (!b.component->isKinematic_) {
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
        }
        world.updateSingleAabb(&rb);
        updateChildPoses(b);
    }

    void syncCollider(ColliderProxy& p) {
        const Transform& t = p.collider->transform();
        Vec3 pos = t.position(), scale = t.lossyScale();
        Quat rot = t.rotation();
        if (pos == p.position && rot == p.rotation && scale == p.scale) return;
        if (!isFinite(pos) || !isFinite(rot) || !isFinite(scale)) return reportBadPose(p, p.collider->gameObject());
        bool rescaled = scale != p.scale;
        if (p.inCompound()) {
            BodyProxy& b = *p.body;
            if (rescaled) return rebuildBody(b);
            p.position = pos;
            p.rotation = rot;
            if (sameObject(p, b)) return;  // it moves with the body and keeps its place on it
            ShapePose local = detail::relative(bodyPose(b), {t.transformPoint(p.collider->center()), rot});
            // Moving the body reports its children too; their place on it only differs by rounding then.
            if (nearlySame(local, p.local)) return;
            p.local = local;
            p.pose = detail::compose(bodyPose(b), local);
            placeForQueries(p);
            b.compound->updateChildTransform(p.childIndex, toBt(p.local), true);
            world.updateSingleAabb(b.body.get());
            return;
        }
        if (rescaled) {
            dropStandalone(p);
            refresh(p, false);
            makeStandalone(p);
            return;
        }
        p.position = pos;
        p.rotation = rot;
        p.pose = {t.transformPoint(p.collider->center()), rot};
        placeForQueries(p);
        p.object->setWorldTransform(toBt(p.pose));
        world.updateSingleAabb(p.object.get());
    }

    static bool nearlySame(const ShapePose& a, const ShapePose& b) {
        constexpr float kTolerance = 1e-5f;
        Vec3 d = glm::abs(a.position - b.position);
        return std::max({d.x, d.y, d.z}) < kTolerance &&
               std::abs(std::abs(glm::dot(a.rotation, b.rotation)) - 1) < kTolerance;
    }

    void pullBack() {
        for (BodyProxy* b : bodies) {
            if (b->component->isKinematic_ || !b->body->isActive()) continue;
            const btTransform& pose = b->body->getWorldTransform();
            Vec3 pos = fromBt(pose.getOrigin());
            Quat rot = fromBt(pose.getRotation());
            if (!isFinite(pos) || !isFinite(rot)) {
                reportBadPose(*b, b->component->gameObject());
                continue;
            }
            Transform& t = b->component->transform();
            t.setPositionAndRotation(pos, rot);
            // Remember what the transform reads back, so that the next push sees no change.
            b->position = t.position();
            b->rotation = t.rotation();
            updateChildPoses(*b);
            for (ColliderProxy* p : b->children) {
                const Transform& ct = p->collider->transform();
                p->position = ct.position();
                p->rotation = ct.rotation();
            }
            world.updateSingleAabb(b->body.get());
        }
    }

    // --- trigger pairs and their events -------------------------------------------------------------------

    ColliderProxy* proxyOf(const btCollisionObject* object, int childIndex) const {
        if (object->getUserIndex() == detail::kColliderObject)
            return static_cast<ColliderProxy*>(object->getUserPointer());
        if (object->getUserIndex() != detail::kBodyObject) return nullptr;
        auto* b = static_cast<BodyProxy*>(object->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
        return b->children.size() == 1 ? b->children[0] : nullptr;
    }

    void addFound(ColliderProxy* pa, ColliderProxy* pb) {
        if (!pa || !pb || pa == pb) return;
        if (!pa->trigger && !pb->trigger) return;
        if (&pa->collider->gameObject() == &pb->collider->gameObject()) return;
        if (pa->body && pa->body == pb->body) return;
        if (!pa->trigger || (pb->trigger && pb->id < pa->id)) std::swap(pa, pb);
        found.push_back({pairKey(pa->id, pb->id), pa->handle, pb->handle});
    }

    /// This step's trigger overlaps, from the contact manifolds Bullet made during the step.
    void collectPairs() {
        found.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& point = m->getContactPoint(j);
                if (point.getDistance() > 0) continue;  // near, not touching
                addFound(proxyOf(o0, point.m_index0), proxyOf(o1, point.m_index1));
            }
            // Nothing pushes on a trigger contact; start each step from fresh points.
            m->clearManifold();
        }
        std::sort(found.begin(), found.end(), [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
                    found.end());
    }

    static TriggerEvent exitOf(const TriggerPair& pair) {
        return {TriggerCall::Exit, pair.a, pair.b, pair.key, pair.enteredA, pair.enteredB};
    }

    TriggerPair* findPair(uint64_t key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const TriggerPair& p, uint64_t k) { return p.key < k; });
        return it != pairs.end() && it->key == key ? &*it : nullptr;
    }

    /// Compares this step's pairs with the last step's: exits (pending ones first), then enters, then stays.
    void buildEvents() {
        events.assign(pendingExits.begin(), pendingExits.end());
        pendingExits.clear();
        enters.clear();
        stays.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < found.size()) {
            if (j == found.size() || (i < pairs.size() && pairs[i].key < found[j].key)) {
                events.push_back(exitOf(pairs[i]));
                ++i;
            } else if (i == pairs.size() || found[j].key < pairs[i].key) {
                enters.push_back({TriggerCall::Enter, found[j].a, found[j].b, found[j].key});
                ++j;
            } else {
                found[j].enteredA = pairs[i].enteredA;
                found[j].enteredB = pairs[i].enteredB;
                stays.push_back({TriggerCall::Stay, found[j].a, found[j].b, found[j].key});
                ++i;
                ++j;
            }
        }
        events.insert(events.end(), enters.begin(), enters.end());
        events.insert(events.end(), stays.begin(), stays.end());
        pairs.swap(found);
    }

    static bool isLive(const Collider* c) { return c->proxy_ && c->isActiveAndEnabled(); }

    /// Delivers one event to both objects, re-checking before each side that the pair is still live and still
    /// overlapping. A side hears of stays and the exit only when it heard of the enter: a handler that ends the
    /// pair inside the enter call leaves the other side with neither.
    void dispatch(TriggerEvent e) {
        Collider* a = resolveCollider(e.a);
        Collider* b = resolveCollider(e.b);
        if (!a || !b) return;
        if (e.call == TriggerCall::Exit) {
            if (e.toA) sendTrigger(a->gameObject(), e.call, *b);
            if (e.toB) sendTrigger(b->gameObject(), e.call, *a);
            return;
        }
        const bool enter = e.call == TriggerCall::Enter;
        for (int side = 0; side < 2; ++side) {
            if (!(isLive(a) && isLive(b))) return;
            TriggerPair* pair = findPair(e.key);
            if (!pair) return;  // ended by a handler of this event: its exit says who hears of it
            bool& told = side == 0 ? pair->enteredA : pair->enteredB;
            if (enter) told = true;
            else if (!told) continue;
            if (side == 0) sendTrigger(a->gameObject(), e.call, *b);
            else sendTrigger(b->gameObject(), e.call, *a);
        }
    }

    bool prepareRay(Vec3 origin, Vec3& direction, float& maxDistance) {
        if (!isFinite(origin) || !isFinite(direction) || !(maxDistance > 0)) return false;
        float length = glm::length(direction);
        if (!(length > 1e-12f)) return false;
        direction /= length;
        if (maxDistance > kLongRay) {
            btVector3 lo, hi;
            broadphase.getBroadphaseAabb(lo, hi);
            if (!clipToBox(origin, direction, fromBt(lo) - Vec3(1), fromBt(hi) + Vec3(1), maxDistance)) return false;
        }
        return true;
    }

    void walkRay(RayWalk& walk, Vec3 origin, Vec3 direction, float maxDistance, QueryTriggers triggers) {
        walk.origin = origin;
        walk.direction = direction;
        walk.maxDistance = maxDistance;
        walk.triggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
        if (!queryTree.m_root) return;
        tidyQueryTree();
        Vec3 inverse(0);
        for (int i = 0; i < 3; ++i)
            if (direction[i] != 0) inverse[i] = 1 / direction[i];
        // Nothing in the walk calls out of physics, so the scratch stack is never in use twice.
        queryStack.assign(1, queryTree.m_root);
        while (!queryStack.empty()) {
            const btDbvtNode* node = queryStack.back();
            queryStack.pop_back();
            // A closest-hit walk skips boxes it enters beyond the nearest hit so far.
            if (!rayEntersBox(node->volume, origin, direction, inverse, walk.maxDistance)) continue;
            if (node->isleaf()) {
                walk.test(*static_cast<const ColliderProxy*>(node->data));
                continue;
            }
            queryStack.push_back(node->childs[1]);
            queryStack.push_back(node->childs[0]);
        }
    }
};

// --- PhysicsWorld ------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::current() { return Runtime::current().system<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vec3 gravity) {
    Impl& m = *impl_;
    m.gravity = gravity;
    m.world.setGravity(toBt(gravity));
    // Bullet only updates awake bodies; sleeping ones must fall the new way once woken.
    for (BodyProxy* b : m.bodies)
        if (b->component->useGravity_) b->body->setGravity(toBt(gravity));
}

bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }
bool PhysicsWorld::autoSyncTransforms() const { return impl_->autoSync; }
void PhysicsWorld::setAutoSyncTransforms(bool sync) { impl_->autoSync = sync; }

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, QueryTriggers triggers) {
    Impl& m = *impl_;
    if (m.autoSync) syncTransforms();
    if (!m.prepareRay(origin, direction, maxDistance)) return false;
    RayWalk walk;
    m.walkRay(walk, origin, direction, maxDistance, triggers);
    if (!walk.best) return false;
    hit = {walk.best->collider, origin + direction * walk.maxDistance, walk.bestNormal, walk.maxDistance};
    return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryTriggers triggers) {
    RaycastHit hit;
    return raycast(origin, direction, maxDistance, hit, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 QueryTriggers triggers) {
    Impl& m = *impl_;
    std::vector<RaycastHit> hits;
    if (m.autoSync) syncTransforms();
    if (!m.prepareRay(origin, direction, maxDistance)) return hits;
    std::vector<std::pair<uint32_t, RaycastHit>> found;
    RayWalk walk;
    walk.all = &found;
    m.walkRay(walk, origin, direction, maxDistance, triggers);
    // Hits at the same distance come older collider first; stable, so two of one collider keep the walk's order
    // (std::sort would leave that to the standard library, and the desktop's and the browser's differ).
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
    });
    hits.reserve(found.size());
    for (const auto& f : found) hits.push_back(f.second);
    return hits;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapSphere(center, radius, out, triggers);
    return out;
}

size_t PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, QueryTriggers triggers) {
    Impl& m = *impl_;
    out.clear();
    if (!isFinite(center) || !(radius >= 0)) return 0;
    if (m.autoSync) syncTransforms();
    SphereWalk walk;
    walk.center = center;
    walk.radius = radius;
    walk.triggers = triggers == QueryTriggers::UseGlobal ? m.queriesHitTriggers : triggers == QueryTriggers::Collide;
    walk.out = &out;
    m.broadphase.aabbTest(toBt(center - Vec3(radius)), toBt(center + Vec3(radius)), walk);
    return out.size();
}

Vec3 PhysicsWorld::closestPoint(Vec3 point, const Collider& collider) const { return collider.closestPoint(point); }

void PhysicsWorld::syncTransforms() {
    Impl& m = *impl_;
    if (m.moved.empty()) return;
    m.syncing.swap(m.moved);
    auto objectOf = [](Handle h) { return Ref<GameObject>::fromHandle(h).get(); };
    // Bodies first: colliders on them are placed relative to the body's new pose.
    for (Handle h : m.syncing)
        if (GameObject* o = objectOf(h))
            for (Component* c : o->components())
                if (BodyProxy* b = m.bodyProxyOf(c)) m.syncBody(*b);
    for (Handle h : m.syncing) {
        GameObject* o = objectOf(h);
        if (!o) continue;
        bool live = false;
        for (Component* c : o->components()) {
            if (ColliderProxy* p = m.colliderProxyOf(c)) {
                m.syncCollider(*p);
                live = true;
            } else if (m.bodyProxyOf(c)) {
                live = true;
            }
        }
        // Just read, hence clean: report the next change.
        if (live) o->transform().armChangeReport(true);
    }
    m.syncing.clear();
}

void PhysicsWorld::fixedStep(double fixedDt) {
    Impl& m = *impl_;
    syncTransforms();
    m.world.stepSimulation(static_cast<btScalar>(fixedDt), 0);
    m.pullBack();
    m.collectPairs();
    m.buildEvents();
    // Handlers may end pairs (their exits wait for the next step) but never touch this list.
    for (size_t i = 0; i < m.events.size(); ++i) m.dispatch(m.events[i]);
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }
const btDbvt& PhysicsWorld::queryTree() const { return impl_->queryTree; }

void PhysicsWorld::addCollider(Collider& collider) {
    Impl& m = *impl_;
    if (collider.proxy_) return;
    auto* p = new ColliderProxy;
    p->collider = &collider;
    p->handle = collider.handle();
    p->id = m.nextId++;
    if (m.nextId == 0) m.nextId = 1;
    p->trigger = collider.isTrigger();
    m.refresh(*p, true);
    p->slot = m.colliders.size();
    m.colliders.push_back(p);
    collider.proxy_ = p;
    p->body = m.findBody(collider);
    if (p->body) p->body->colliders.push_back(p);
    if (p->inCompound()) m.rebuildBody(*p->body);
    else m.makeStandalone(*p);
    collider.transform().armChangeReport(true);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    Impl& m = *impl_;
    ColliderProxy* p = collider.proxy_;
    if (!p) return;
    m.endPairsOf(*p);
    m.dropStandalone(*p);
    if (BodyProxy* b = p->body) {
        std::erase(b->colliders, p);
        if (!p->trigger) m.rebuildBody(*b);  // before p's shape goes
    }
    m.dropFromQueries(*p);
    Impl::eraseSlot(m.colliders, p);
    collider.proxy_ = nullptr;
    delete p;
    m.unwatchIfUnused(collider.gameObject());
}

void PhysicsWorld::colliderShapeChanged(Collider& collider) {
    Impl& m = *impl_;
    ColliderProxy* p = collider.proxy_;
    if (!p) return;
    if (p->inCompound()) {
        auto old = m.refresh(*p, true);
        m.rebuildBody(*p->body);
    } else {
        m.dropStandalone(*p);
        m.refresh(*p, true);
        m.makeStandalone(*p);
    }
}

void PhysicsWorld::colliderDestroyed(Collider& collider) {
    Impl& m = *impl_;
    Handle h = collider.handle();
    auto mine = [h](const TriggerEvent& e) { return e.a == h || e.b == h; };
    if (std::none_of(m.pendingExits.begin(), m.pendingExits.end(), mine)) return;
    // Its pending exits cannot wait for the next step: `other` would no longer exist by then.
    std::vector<TriggerEvent> now;
    std::copy_if(m.pendingExits.begin(), m.pendingExits.end(), std::back_inserter(now), mine);
    std::erase_if(m.pendingExits, mine);
    for (const TriggerEvent& e : now) m.dispatch(e);
}

Rigidbody* PhysicsWorld::attachedBodyOf(const Collider& collider) const {
    const ColliderProxy* p = collider.proxy_;
    return p && p->body ? p->body->component : nullptr;
}

void PhysicsWorld::addBody(Rigidbody& body) {
    Impl& m = *impl_;
    if (body.body_) return;
    auto* b = new BodyProxy;
    b->component = &body;
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, &m.emptyShape);
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(detail::kBodyObject);
    b->body->setLinearVelocity(toBt(body.velocity_));
    b->body->setAngularVelocity(toBt(glm::radians(body.angularVelocity_)));
    b->slot = m.bodies.size();
    m.bodies.push_back(b);
    body.body_ = b;
    // Take over the live colliders below that now have this body as their nearest one.
    for (Collider* c : body.gameObject().getComponentsInChildren<Collider>()) {
        ColliderProxy* p = c->proxy_;
        if (!p || p->body == b || m.findBody(*c) != b) continue;
        BodyProxy* previous = p->body;
        if (previous) std::erase(previous->colliders, p);
        p->body = b;
        b->colliders.push_back(p);
        if (p->trigger) continue;  // keeps its own object
        m.dropStandalone(*p);
        if (previous) m.rebuildBody(*previous);
    }
    m.rebuildBody(*b);
    body.transform().armChangeReport(true);
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    Impl& m = *impl_;
    BodyProxy* b = body.body_;
    if (!b) return;
    body.velocity_ = fromBt(b->body->getLinearVelocity());
    body.angularVelocity_ = glm::degrees(fromBt(b->body->getAngularVelocity()));
    body.body_ = nullptr;
    if (b->inWorld) m.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    // Its colliders go to the next body up, or stand alone.
    std::vector<BodyProxy*> touched;
    for (ColliderProxy* p : b->colliders) {
        p->body = m.findBody(*p->collider);
        if (p->body) {
            p->body->colliders.push_back(p);
            if (!p->trigger && std::find(touched.begin(), touched.end(), p->body) == touched.end())
                touched.push_back(p->body);
        } else if (!p->trigger) {
            m.makeStandalone(*p);
        }
    }
    for (BodyProxy* other : touched) m.rebuildBody(*other);
    Impl::eraseSlot(m.bodies, b);
    delete b;
    m.unwatchIfUnused(body.gameObject());
}

void PhysicsWorld::bodyRebuildNeeded(Rigidbody& body) {
    if (body.body_) impl_->rebuildBody(*body.body_);
}

void registerPhysicsComponents() {
    registerComponent<BoxCollider>();
    registerComponent<SphereCollider>();
    registerComponent<CapsuleCollider>();
    registerComponent<MeshCollider>();
    registerComponent<Rigidbody>();
}

}  // namespace fp
