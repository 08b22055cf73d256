// Reference counting shared by the objects of both device back ends: an
// object starts with one reference and deletes itself when Release drops the
// count to 0.
#pragma once

#include "platform/d3d/D3D8.h"

namespace d3d {

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ULONG references = 1;
};

// Holds one reference to an object, dropping it on reassignment and destruction.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(nullptr); }

    void Reset(T* object)
    {
        if (object)
            object->AddRef();
        if (pointer)
            pointer->Release();
        pointer = object;
    }
    T* Get() const { return pointer; }
    T* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }

private:
    T* pointer = nullptr;
};

} // namespace d3d
