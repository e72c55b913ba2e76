// Type descriptions of components: the plain-value fields the state dump lists and the
// public operations that timed calls, scene controls and the script driver call by name.
#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>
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

// Reads a field's value from text: a number, true or false, three or four numbers for a colour
// (0 to 1, alpha 1 when left out), two or three for a vector, the text itself for a string.
// Returns why the text does not fit the field's type, or an empty string when it does.
// Reads `min` to `max` (at most 4) finite numbers within float range, separated by spaces or commas.
std::string parseNumbers(std::string_view text, double* out, std::size_t min, std::size_t max);
template <class T>
std::string parseFieldText(std::string_view text, T& v) {
    double n[4] = {0, 0, 0, 1};
    std::string error;
    if constexpr (std::is_same_v<T, std::string>) {
        v = std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (text != "true" && text != "false" && text != "1" && text != "0") return "expected true or false";
        v = text == "true" || text == "1";
    } else if constexpr (std::is_same_v<T, int> || (std::is_enum_v<T> && !std::is_convertible_v<T, int>)) {
        // Scoped enumerations only: an unscoped one may not hold every int.
        if (!(error = parseNumbers(text, n, 1, 1)).empty()) return error;
        // The range first: converting a number beyond long long to an integer is undefined.
        if (n[0] < INT32_MIN || n[0] > INT32_MAX || n[0] != std::trunc(n[0]))
            return "expected an integer of 32 bits";
        v = static_cast<T>(static_cast<int>(n[0]));
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (!(error = parseNumbers(text, n, 1, 1)).empty()) return error;
        v = static_cast<T>(n[0]);
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!(error = parseNumbers(text, n, 3, 4)).empty()) return error;
        v = Color{float(n[0]), float(n[1]), float(n[2]), float(n[3])};
    } else if constexpr (std::is_same_v<T, Vec2>) {
        if (!(error = parseNumbers(text, n, 2, 2)).empty()) return error;
        v = Vec2{float(n[0]), float(n[1])};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        if (!(error = parseNumbers(text, n, 3, 3)).empty()) return error;
        v = Vec3{float(n[0]), float(n[1]), float(n[2])};
    } else {
        return "this kind of field cannot be set";  // lists
    }
    return {};
}

// The plain value a field holds: an atomic flag is set as the flag.
template <class M>
struct Settable {
    using type = M;
};
template <class X>
struct Settable<std::atomic<X>> {
    using type = X;
};

struct FieldInfo {
    std::string name;
    std::function<void(const Component&, FieldSink&)> write;
    // Sets the field from text (see parseFieldText); with no component it only checks the text.
    std::function<std::string(Component*, std::string_view)> assign;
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
    const FieldInfo* findField(std::string_view field) const {
        for (const auto& f : fields)
            if (f.name == field) return &f;
        return nullptr;
    }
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

// A member's name as its class spells it; QM_MEMBER makes it from the member itself, so the name
// the dump shows and scripts use is the code's own and follows a rename.
struct MemberName {
    explicit constexpr MemberName(const char* member) : text(member) {}
    const char* text;
};

// Describes a component type: `t.field(QM_MEMBER(C, x)).op(QM_MEMBER(C, Y))`. An operation whose
// script name is not its member's name is the exception, written out with opNamed.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(MemberName name, M B::*member) {
        info_.fields.push_back(
            {name.text,
             [member](const Component& c, FieldSink& s) { putField(s, static_cast<const T&>(c).*member); },
             [member](Component* c, std::string_view text) -> std::string {
                 using V = typename Settable<M>::type;
                 if constexpr (std::is_assignable_v<M&, V>) {
                     V value{};
                     std::string error = parseFieldText(text, value);
                     if (error.empty() && c) static_cast<T&>(*c).*member = std::move(value);
                     return error;
                 } else {
                     return "this kind of field cannot be set";
                 }
             }});
        return *this;
    }
    TypeBuilder& op(MemberName name, void (T::*f)()) { return add(name.text, f); }
    TypeBuilder& op(MemberName name, void (T::*f)(int)) { return add(name.text, f); }
    TypeBuilder& op(MemberName name, void (T::*f)(bool)) { return add(name.text, f); }
    // A routine operation starts the routine on the component when called by name.
    TypeBuilder& op(MemberName name, Routine (T::*f)()) { return add(name.text, f); }
    // An operation that scripts call by another name than its member's: say why beside it.
    TypeBuilder& opNamed(const char* scriptName, void (T::*f)()) { return add(scriptName, f); }

private:
    TypeBuilder& add(const char* name, void (T::*f)()) {
        info_.ops.push_back({name, OpArg::None, [f](Component& c, int) { (static_cast<T&>(c).*f)(); }});
        return *this;
    }
    TypeBuilder& add(const char* name, void (T::*f)(int)) {
        info_.ops.push_back({name, OpArg::Int, [f](Component& c, int v) { (static_cast<T&>(c).*f)(v); }});
        return *this;
    }
    TypeBuilder& add(const char* name, void (T::*f)(bool)) {
        info_.ops.push_back(
            {name, OpArg::Int, [f](Component& c, int v) { (static_cast<T&>(c).*f)(v != 0); }});
        return *this;
    }
    TypeBuilder& add(const char* name, Routine (T::*f)()) {
        info_.ops.push_back(
            {name, OpArg::None, [f](Component& c, int) { startRoutineOp(c, (static_cast<T&>(c).*f)()); }});
        return *this;
    }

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
    bool updates() const override {                                                   \
        return !std::is_same_v<decltype(&T::update), void (::qm::Component::*)()>;    \
    }                                                                                 \
    static void describe(::qm::TypeBuilder<T>& type);

// A member of class C and its name, for TypeBuilder's field and op: `t.field(QM_MEMBER(C, x))`.
#define QM_MEMBER(C, member) ::qm::MemberName{#member}, &C::member

// In the component's .cpp: makes the type known to the script checker.
#define QM_REGISTER(T) \
    [[maybe_unused]] static const bool qmRegistered_##T = ::qm::TypeRegistry::add(::qm::typeInfoOf<T>())
