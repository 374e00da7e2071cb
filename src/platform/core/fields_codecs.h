// Field codecs for the supported field types. Included by fields.h; the JSON work lives in fields.cpp so that
// component headers need not parse the full JSON library.
#pragma once

namespace fp {

namespace json_access {
// Small non-template accessors, so that templates below need only json_fwd.
bool isArray(const nlohmann::json& v);
bool isNull(const nlohmann::json& v);
size_t size(const nlohmann::json& v);
const nlohmann::json& at(const nlohmann::json& v, size_t i);
nlohmann::json& pushBack(nlohmann::json& arrayOrNull);
bool toInt64(const nlohmann::json& v, int64_t& out);
bool toString(const nlohmann::json& v, std::string& out);
void setInt64(nlohmann::json& out, int64_t v);
void setString(nlohmann::json& out, std::string_view v);
void setNull(nlohmann::json& out);
void setEmptyArray(nlohmann::json& out);
void setEmptyObject(nlohmann::json& out);
}  // namespace json_access

/// A codec whose load/save are written out of line (fields.cpp) for a plain value type.
template <class F>
class ValueCodec : public FieldCodec {
public:
    void copy(void* dst, const void* src) const override { *static_cast<F*>(dst) = *static_cast<const F*>(src); }
};

#define FP_DECLARE_VALUE_CODEC(Type)                                                                          \
    template <>                                                                                               \
    struct FieldCodecFor<Type> : ValueCodec<Type> {                                                           \
        std::string_view expected() const override;                                                           \
        bool load(void* field, const nlohmann::json& value, FieldLoadContext& ctx, const std::string& where)  \
            const override;                                                                                   \
        void save(const void* field, nlohmann::json& out) const override;                                     \
    };
FP_DECLARE_VALUE_CODEC(bool)
FP_DECLARE_VALUE_CODEC(int32_t)
FP_DECLARE_VALUE_CODEC(int64_t)
FP_DECLARE_VALUE_CODEC(uint32_t)
FP_DECLARE_VALUE_CODEC(float)
FP_DECLARE_VALUE_CODEC(double)
FP_DECLARE_VALUE_CODEC(std::string)
FP_DECLARE_VALUE_CODEC(Vec2)
FP_DECLARE_VALUE_CODEC(Vec3)
FP_DECLARE_VALUE_CODEC(Vec4)
FP_DECLARE_VALUE_CODEC(Quat)
FP_DECLARE_VALUE_CODEC(Color)
#undef FP_DECLARE_VALUE_CODEC

/// Enums are stored as their integer value.
template <class E>
struct FieldCodecFor<E, std::enable_if_t<std::is_enum_v<E>>> : ValueCodec<E> {
    std::string_view expected() const override { return "an integer (enumeration value)"; }
    bool load(void* field, const nlohmann::json& value, FieldLoadContext& ctx, const std::string& where) const override {
        int64_t v = 0;
        if (!json_access::toInt64(value, v)) {
            ctx.error(where, "expected an integer (enumeration value)");
            return false;
        }
        *static_cast<E*>(field) = static_cast<E>(v);
        return true;
    }
    void save(const void* field, nlohmann::json& out) const override {
        json_access::setInt64(out, static_cast<int64_t>(*static_cast<const E*>(field)));
    }
};

namespace detail {
template <class T>
bool acceptsComponentOf(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
}  // namespace detail

/// References to objects (Ref<GameObject>) or to components (Ref<SomeComponent>).
template <class T>
struct FieldCodecFor<Ref<T>> : ValueCodec<Ref<T>> {
    std::string_view expected() const override { return "a reference (path or anchor)"; }
    bool load(void* field, const nlohmann::json& value, FieldLoadContext& ctx, const std::string& where) const override {
        auto* ref = static_cast<Ref<T>*>(field);
        ref->reset();
        RefTarget kind;
        if constexpr (!std::is_same_v<T, GameObject>) {
            kind.acceptsComponent = &detail::acceptsComponentOf<T>;
            kind.typeName = T::kTypeName;
        }
        // The loader fills the handle once every object of the file exists.
        ctx.deferReference(value, reinterpret_cast<Handle*>(ref), kind, where);
        return true;
    }
    void remap(void* field, const HandleMap& map) const override {
        auto* ref = static_cast<Ref<T>*>(field);
        auto it = map.find(ref->handle());
        if (it != map.end()) *ref = Ref<T>::fromHandle(it->second);
    }
    void save(const void* field, nlohmann::json& out) const override;
};
template <class T>
constexpr bool kFieldHasReferences<Ref<T>> = true;

/// Writes a reference as "#<index>:<generation>" (dumps only; loading uses paths).
void saveHandle(Handle h, nlohmann::json& out);
template <class T>
void FieldCodecFor<Ref<T>>::save(const void* field, nlohmann::json& out) const {
    saveHandle(static_cast<const Ref<T>*>(field)->handle(), out);
}

/// Named assets: the asset type declares `static constexpr std::string_view kAssetKind`.
template <class A>
struct FieldCodecFor<AssetRef<A>> : ValueCodec<AssetRef<A>> {
    std::string_view expected() const override { return "an asset name (text) or null"; }
    bool load(void* field, const nlohmann::json& value, FieldLoadContext& ctx, const std::string& where) const override {
        auto* ref = static_cast<AssetRef<A>*>(field);
        std::string name;
        *ref = {};
        if (json_access::isNull(value)) return true;  // null clears the field
        if (!json_access::toString(value, name)) {
            ctx.error(where, "expected an asset name (text) or null");
            return false;
        }
        const void* asset = ctx.findAsset(A::kAssetKind, name, where);
        *ref = AssetRef<A>(static_cast<const A*>(asset));
        return asset != nullptr;
    }
    void save(const void* field, nlohmann::json& out) const override {
        auto* ref = static_cast<const AssetRef<A>*>(field);
        if (ref->get()) json_access::setString(out, ref->get()->name);
        else json_access::setNull(out);
    }
};

/// Arrays and lists.
template <class E>
struct FieldCodecFor<std::vector<E>> : FieldCodec {
    std::string_view expected() const override { return "an array"; }
    bool load(void* field, const nlohmann::json& value, FieldLoadContext& ctx, const std::string& where) const override {
        auto* vec = static_cast<std::vector<E>*>(field);
        if (!json_access::isArray(value)) {
            ctx.error(where, "expected an array");
            return false;
        }
        size_t n = json_access::size(value);
        vec->clear();
        vec->resize(n);
        bool ok = true;
        for (size_t i = 0; i < n; ++i) {
            ok &= codecOf<E>()->load(&(*vec)[i], json_access::at(value, i), ctx, where + "[" + std::to_string(i) + "]");
        }
        return ok;
    }
    void copy(void* dst, const void* src) const override {
        auto* d = static_cast<std::vector<E>*>(dst);
        auto* s = static_cast<const std::vector<E>*>(src);
        if constexpr (std::is_copy_assignable_v<E>) {
            *d = *s;
        } else {
            d->clear();
            d->resize(s->size());
            for (size_t i = 0; i < s->size(); ++i) codecOf<E>()->copy(&(*d)[i], &(*s)[i]);
        }
    }
    void remap(void* field, const HandleMap& map) const override {
        if constexpr (kFieldHasReferences<E>) {
            for (auto& e : *static_cast<std::vector<E>*>(field)) codecOf<E>()->remap(&e, map);
        }
    }
    void save(const void* field, nlohmann::json& out) const override {
        json_access::setEmptyArray(out);
        for (auto& e : *static_cast<const std::vector<E>*>(field)) codecOf<E>()->save(&e, json_access::pushBack(out));
    }
};
template <class E>
constexpr bool kFieldHasReferences<std::vector<E>> = kFieldHasReferences<E>;

/// Records with their own visitFields (rows of a table).
template <class R>
const FieldTable& recordTable() {
    static const FieldTable table = [] {
        FieldTable t;
        R prototype{};
        FieldDescriber d(t, &prototype);
        prototype.visitFields(d);
        return t;
    }();
    return table;
}

template <FieldRecord R>
struct FieldCodecFor<R> : FieldCodec {
    std::string_view expected() const override { return "an object"; }
    bool load(void* field, const nlohmann::json& value, FieldLoadContext& ctx, const std::string& where) const override {
        return loadFields(recordTable<R>(), field, value, ctx, where);
    }
    void copy(void* dst, const void* src) const override { copyFields(recordTable<R>(), dst, src); }
    void remap(void* field, const HandleMap& map) const override {
        if (recordTable<R>().hasReferences) remapFields(recordTable<R>(), field, map);
    }
    void save(const void* field, nlohmann::json& out) const override { saveFields(recordTable<R>(), field, out); }
};
template <FieldRecord R>
constexpr bool kFieldHasReferences<R> = true;  // conservative: checked at run time by the table

}  // namespace fp
