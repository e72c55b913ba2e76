// Type descriptions of components: the plain-value fields the state dump lists and the
// public operations that timed calls, scene controls and the script driver call by name.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.hpp"

namespace qm {

class Component;
class Routine;

// Receives one field value; the dump turns it into JSON.
class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void put(bool v) = 0;
    virtual void put(int v) = 0;
    virtual void put(float v) = 0;
    virtual void put(double v) = 0;
    virtual void put(const std::string& v) = 0;
    virtual void put(Color v) = 0;
    virtual void put(Vec2 v) = 0;
    virtual void put(Vec3 v) = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
};

template <class T>
void putField(FieldSink& sink, const T& v) {
    if constexpr (std::is_enum_v<T>) {
        sink.put(static_cast<int>(v));
    } else if constexpr (requires {
                             v.begin();
                             v.end();
                         } &&
                         !std::is_same_v<T, std::string>) {
        sink.beginArray();
        for (const auto& e : v) putField(sink, e);
        sink.endArray();
    } else {
        sink.put(v);
    }
}

struct FieldInfo {
    std::string name;
    std::function<void(const Component&, FieldSink&)> write;
};

enum class OpArg { None, Int };

struct OpInfo {
    std::string name;
    OpArg arg = OpArg::None;
    std::function<void(Component&, int)> call;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    const OpInfo* findOp(std::string_view op) const {
        for (const auto& o : ops)
            if (o.name == op) return &o;
        return nullptr;
    }
};

// Every described component type, by class name (for checking a script before it runs).
class TypeRegistry {
public:
    static bool add(const TypeInfo& info);
    static const TypeInfo* find(std::string_view name);
};

// Starts a routine on a component (defined with the engine, used by routine operations).
void startRoutineOp(Component& c, Routine r);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(const char* name, M B::*member) {
        info_.fields.push_back({name, [member](const Component& c, FieldSink& s) {
                                    putField(s, static_cast<const T&>(c).*member);
                                }});
        return *this;
    }
    TypeBuilder& op(const char* name, void (T::*f)()) {
        info_.ops.push_back({name, OpArg::None, [f](Component& c, int) { (static_cast<T&>(c).*f)(); }});
        return *this;
    }
    TypeBuilder& op(const char* name, void (T::*f)(int)) {
        info_.ops.push_back({name, OpArg::Int, [f](Component& c, int v) { (static_cast<T&>(c).*f)(v); }});
        return *this;
    }
    TypeBuilder& op(const char* name, void (T::*f)(bool)) {
        info_.ops.push_back(
            {name, OpArg::Int, [f](Component& c, int v) { (static_cast<T&>(c).*f)(v != 0); }});
        return *this;
    }
    // A routine operation starts the routine on the component when called by name.
    TypeBuilder& op(const char* name, Routine (T::*f)()) {
        info_.ops.push_back(
            {name, OpArg::None, [f](Component& c, int) { startRoutineOp(c, (static_cast<T&>(c).*f)()); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
const TypeInfo& typeInfoOf() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = std::string(T::kTypeName);
        TypeBuilder<T> b(i);
        T::describe(b);
        return i;
    }();
    return info;
}

}  // namespace qm

// Inside a component class: its name and its description (defined in its .cpp).
#define QM_COMPONENT(T)                                                               \
public:                                                                               \
    static constexpr std::string_view kTypeName = #T;                                 \
    std::string_view typeName() const override { return kTypeName; }                  \
    const ::qm::TypeInfo& typeInfo() const override { return ::qm::typeInfoOf<T>(); } \
    static void describe(::qm::TypeBuilder<T>& type);

// In the component's .cpp: makes the type known to the script checker.
#define QM_REGISTER(T) \
    [[maybe_unused]] static const bool qmRegistered_##T = ::qm::TypeRegistry::add(::qm::typeInfoOf<T>())
