// Base object, interface identifiers and the owning handle of the host's programming interface.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

namespace qxapi {

// Every interface derives from this one. QueryInterface returns an AddRef'ed pointer to the asked
// interface, or nullptr when the object does not implement it.
struct IAPIObject {
    static constexpr char IID[37] = "0b6a1f3e-5d7c-4e21-9a40-10c0de000001";
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual IAPIObject* QueryInterface(const char* iid) = 0;

protected:
    ~IAPIObject() = default;
};
inline constexpr const char* IAPIObjectIID = IAPIObject::IID;

inline bool SameIID(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Owns one reference to an interface I. Conversion from a handle of another interface asks the
// object for I and gives an empty handle when it does not answer.
template <class I>
class SmartPtr {
public:
    using Interface = I;

    SmartPtr() = default;
    SmartPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    explicit SmartPtr(I* p) : obj(p)
    {
        if (obj)
            obj->AddRef();
    }
    SmartPtr(const SmartPtr& o) : SmartPtr(o.obj) {}
    SmartPtr(SmartPtr&& o) noexcept : obj(std::exchange(o.obj, nullptr)) {}
    template <class J>
    SmartPtr(const SmartPtr<J>& o) : obj(query(o.get()))
    {
    }
    ~SmartPtr() { reset(); }

    // Adopts a reference the caller already owns.
    static SmartPtr Attach(I* p)
    {
        SmartPtr s;
        s.obj = p;
        return s;
    }

    SmartPtr& operator=(const SmartPtr& o)
    {
        if (o.obj)
            o.obj->AddRef();
        reset();
        obj = o.obj;
        return *this;
    }
    SmartPtr& operator=(SmartPtr&& o) noexcept
    {
        if (this != &o) {
            reset();
            obj = std::exchange(o.obj, nullptr);
        }
        return *this;
    }
    // Assigning the object already held keeps the held pointer and drops the extra reference.
    template <class J>
    SmartPtr& operator=(const SmartPtr<J>& o)
    {
        I* p = query(o.get());
        if (p && p == obj) {
            p->Release();
            return *this;
        }
        reset();
        obj = p;
        return *this;
    }
    SmartPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset()
    {
        if (obj)
            std::exchange(obj, nullptr)->Release();
    }
    I* get() const { return obj; }
    I* operator->() const { return obj; }
    I& operator*() const { return *obj; }
    explicit operator bool() const { return obj != nullptr; }
    bool operator!() const { return obj == nullptr; }
    bool operator==(const SmartPtr& o) const { return obj == o.obj; }
    bool operator==(std::nullptr_t) const { return obj == nullptr; }

private:
    template <class J>
    static I* query(J* p)
    {
        if (!p)
            return nullptr;
        return static_cast<I*>(p->QueryInterface(I::IID));
    }

    I* obj = nullptr;
};

using IAPIObjectPtr = SmartPtr<IAPIObject>;

// Identity of the object behind any interface pointer; nullptr for none.
template <class I>
IAPIObjectPtr Identity(const SmartPtr<I>& p)
{
    if (!p)
        return {};
    return IAPIObjectPtr::Attach(p->QueryInterface(IAPIObject::IID));
}

// True when both handles name one object; an empty handle equals nothing.
template <class A, class B>
bool SameObject(const SmartPtr<A>& a, const SmartPtr<B>& b)
{
    if (!a || !b)
        return false;
    return Identity(a).get() == Identity(b).get();
}

// The identity rule of the frame: two empty handles also count as the same.
template <class A, class B>
bool SameOrBothEmpty(const SmartPtr<A>& a, const SmartPtr<B>& b)
{
    if (!a && !b)
        return true;
    return SameObject(a, b);
}

} // namespace qxapi

// Declares an interface's identifier text, its namespace constant and its handle type.
#define QXAPI_INTERFACE_ID(Name, uuid) static constexpr char IID[37] = uuid;
#define QXAPI_DECLARE_PTR(Name)                              \
    inline constexpr const char* Name##IID = Name::IID;      \
    using Name##Ptr = ::qxapi::SmartPtr<Name>;
