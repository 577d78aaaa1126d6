#pragma once

#include <atomic>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/automation_error.h"
#include "platform/guid.h"

namespace platform {

// Root of every component object: an intrusive reference count and the lookup of another
// interface of the same object by interface identifier. Interfaces derive from it virtually,
// so one object has exactly one count however many interfaces it implements.
class Unknown {
 public:
  static constexpr Guid iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  void AddRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  // Address of the interface `iid` of this object, or nullptr; adds no reference.
  virtual void* QueryInterface(const Guid& iid) noexcept = 0;

 protected:
  Unknown() = default;
  virtual ~Unknown() = default;
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

 private:
  mutable std::atomic<long> refs_{0};
};

// Counted reference to an interface. A call through an empty reference raises AutomationError
// ("object variable not set") instead of crashing: that is how a lookup that returned Nothing
// turns into the failure of the caller's call.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Takes a new reference to p (p may be nullptr).
  explicit Ref(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  Ref(const Ref& other) noexcept : Ref(other.p_) {}
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) noexcept : Ref(static_cast<T*>(other.get())) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& other) noexcept : p_(other.detach()) {}
  ~Ref() {
    if (p_) p_->Release();
  }
  Ref& operator=(Ref other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  T* operator->() const {
    if (!p_) throwObjectNotSet();
    return p_;
  }
  T& operator*() const { return *operator->(); }
  T* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  T* detach() noexcept { return std::exchange(p_, nullptr); }
  void reset() noexcept { Ref().swap(*this); }
  void swap(Ref& other) noexcept { std::swap(p_, other.p_); }

  // Another interface of the same object: empty when the object does not implement it.
  // Asking through an empty reference raises "object variable not set".
  template <class U>
  Ref<U> query() const {
    void* p = operator->()->QueryInterface(U::iid);
    return Ref<U>(static_cast<U*>(p));
  }

  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
    return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
  }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// Identity of the object behind any interface (the Unknown subobject), for comparing objects.
template <class T>
const Unknown* identity(const Ref<T>& r) noexcept {
  return r ? static_cast<const Unknown*>(r.get()) : nullptr;
}

// Base of concrete component classes: implements QueryInterface over the listed interfaces.
template <class... Interfaces>
class Object : public Interfaces... {
 public:
  void* QueryInterface(const Guid& iid) noexcept override {
    void* found = nullptr;
    ((found = found ? found : (iid == Interfaces::iid ? static_cast<Interfaces*>(this) : nullptr)),
     ...);
    if (!found && iid == Unknown::iid) found = static_cast<Unknown*>(firstInterface());
    return found;
  }

 private:
  auto* firstInterface() noexcept {
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    return static_cast<First*>(this);
  }
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace platform
