#pragma once
// Owners for COM resources and late-bound IDispatch calls by member name.
//
//   ScopedComInitializer  CoInitialize / CoUninitialize on one thread
//   ComPtr<T>             one held reference to a COM object
//   ScopedBstr            one BSTR
//   ScopedVariant         one VARIANT (cleared on destruction)
//   Dispatch*             property get/put and method calls through IDispatch

#include <windows.h>
#include <oaidl.h>
#include <ole2.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Initialises COM (apartment model) for the calling thread; uninitialises it
// on destruction when the initialisation succeeded, so the two always pair up.
// Construct and destroy on the same thread.
class ScopedComInitializer {
 public:
  ScopedComInitializer() : m_result(CoInitialize(nullptr)) {}
  ScopedComInitializer(const ScopedComInitializer&) = delete;
  ScopedComInitializer& operator=(const ScopedComInitializer&) = delete;
  ~ScopedComInitializer() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }

 private:
  HRESULT m_result;
};

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : m_ptr(other.m_ptr) {
    if (m_ptr) m_ptr->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_ptr, other.m_ptr);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller already holds (no AddRef).
  static ComPtr Adopt(T* ptr) {
    ComPtr result;
    result.m_ptr = ptr;
    return result;
  }

  T* Get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  void Reset() {
    if (m_ptr) std::exchange(m_ptr, nullptr)->Release();
  }
  // For out-parameters: releases the current object first.
  T** Receive() {
    Reset();
    return &m_ptr;
  }

 private:
  T* m_ptr = nullptr;
};

class ScopedBstr {
 public:
  ScopedBstr() = default;
  explicit ScopedBstr(std::wstring_view text)
      : m_bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  ~ScopedBstr() { SysFreeString(m_bstr); }

  BSTR Get() const { return m_bstr; }
  // Hands the string over (to a VARIANT that will free it).
  BSTR Release() { return std::exchange(m_bstr, nullptr); }

 private:
  BSTR m_bstr = nullptr;
};

class ScopedVariant {
 public:
  ScopedVariant() { VariantInit(&m_var); }
  explicit ScopedVariant(std::wstring_view text) : ScopedVariant() {
    m_var.vt = VT_BSTR;
    m_var.bstrVal = ScopedBstr(text).Release();
  }
  explicit ScopedVariant(bool value) : ScopedVariant() {
    m_var.vt = VT_BOOL;
    m_var.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  explicit ScopedVariant(long value) : ScopedVariant() {
    m_var.vt = VT_I4;
    m_var.lVal = value;
  }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
  ~ScopedVariant() { VariantClear(&m_var); }

  VARIANT* Get() { return &m_var; }
  const VARIANT& Ref() const { return m_var; }
  // Clears the current value and gives the VARIANT to be filled.
  VARIANT* Receive() {
    VariantClear(&m_var);
    return &m_var;
  }

  // The value as text; empty for VT_EMPTY / VT_NULL or anything that does not
  // convert.
  std::wstring AsText() const;
  // The value as a whole number (truncated toward zero); 0 when it does not convert.
  long AsLong() const;
  // The object the value holds, with its own reference; null when none.
  ComPtr<IDispatch> AsDispatch() const;

 private:
  VARIANT m_var;
};

// Late-bound calls by member name. Every call returns the HRESULT; results
// are left empty on failure.
HRESULT DispatchGet(IDispatch* object, const wchar_t* name, ScopedVariant& result,
                    std::initializer_list<const VARIANT*> args = {});
HRESULT DispatchPut(IDispatch* object, const wchar_t* name, const VARIANT& value);
HRESULT DispatchCall(IDispatch* object, const wchar_t* name, ScopedVariant& result,
                     std::initializer_list<const VARIANT*> args = {});

// Creates an object from its ProgID (in-process server) and asks for IDispatch.
ComPtr<IDispatch> CreateDispatchObject(const wchar_t* progId);
