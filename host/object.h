// Reference counting and interface lookup shared by every stand-in host object.
#pragma once

#include <qxapi/base.h>

#include <cstddef>
#include <string>
#include <type_traits>

namespace qxhost {

// Counts the live stand-in objects, so that a world can tell references the library leaked.
class RefCounted {
public:
    RefCounted();
    virtual ~RefCounted();
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    long refs() const { return refs_; }
    static std::size_t liveObjects();
    // A short description used in leak reports.
    virtual std::string describe() const { return "object"; }

protected:
    long addRef() { return ++refs_; }
    long release()
    {
        const long r = --refs_;
        if (r == 0)
            delete this;
        return r;
    }

private:
    long refs_ = 0;
};

// Implements the base object for a list of interfaces: one reference count, one identity (the
// first interface's base object), and QueryInterface over the list and their base interfaces.
template <class First, class... Rest>
class Impl : public RefCounted, public First, public Rest... {
public:
    long AddRef() override { return addRef(); }
    long Release() override { return release(); }
    qxapi::IAPIObject* QueryInterface(const char* iid) override
    {
        qxapi::IAPIObject* found = nullptr;
        if (qxapi::SameIID(iid, qxapi::IAPIObject::IID))
            found = identity();
        else
            found = lookup<First, Rest...>(iid);
        if (!found)
            found = queryBase(iid);
        if (found)
            addRef();
        return found;
    }
    qxapi::IAPIObject* identity() { return static_cast<qxapi::IAPIObject*>(static_cast<First*>(this)); }

protected:
    // Interfaces reached through an interface's own base (a 3D document is also a document).
    virtual qxapi::IAPIObject* queryBase(const char*) { return nullptr; }

    template <class I>
    qxapi::SmartPtr<I> self()
    {
        return qxapi::SmartPtr<I>(static_cast<I*>(this));
    }

private:
    template <class I, class... More>
    qxapi::IAPIObject* lookup(const char* iid)
    {
        if (qxapi::SameIID(iid, I::IID))
            return static_cast<qxapi::IAPIObject*>(static_cast<I*>(this));
        if constexpr (sizeof...(More) > 0)
            return lookup<More...>(iid);
        else
            return nullptr;
    }
};

// An owning reference to a stand-in object of the host's own (not to an interface).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) { if (p_) p_->AddRef(); }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ref() { reset(); }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset()
    {
        if (p_) {
            T* p = p_;
            p_ = nullptr;
            p->Release();
        }
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

} // namespace qxhost
