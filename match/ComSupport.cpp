/*
 * Converts VARIANT values to text, numbers and objects, and makes late-bound IDispatch calls by
 * member name. DispatchGet, DispatchPut and DispatchCall differ only in their dispatch flags and
 * in whether the value goes in as the property-put argument; all three look the name up and invoke
 * through one shared helper. CreateDispatchObject makes the object to call from its ProgID,
 * returning an empty pointer on any failure.
 */
#include "match/ComSupport.h"

#include <vector>

std::wstring ScopedVariant::AsText() const {
  // The length comes from SysStringLen, so embedded null characters are kept; a null BSTR reads as
  // empty.
  if (m_var.vt == VT_BSTR) return m_var.bstrVal ? std::wstring(m_var.bstrVal, SysStringLen(m_var.bstrVal)) : L"";
  if (m_var.vt == VT_EMPTY || m_var.vt == VT_NULL) return {};
  VARIANT converted;
  VariantInit(&converted);
  std::wstring text;
  if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&m_var), 0, VT_BSTR)) && converted.bstrVal)
    text.assign(converted.bstrVal, SysStringLen(converted.bstrVal));
  VariantClear(&converted);
  return text;
}

long ScopedVariant::AsLong() const {
  // Other types go through a double, so the text "42" gives 42 and 2.9 gives 2; a failed
  // conversion leaves 0.
  if (m_var.vt == VT_I4) return m_var.lVal;
  VARIANT converted;
  VariantInit(&converted);
  long value = 0;
  // A fractional count (a double) is truncated toward zero, not rounded.
  if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&m_var), 0, VT_R8))) value = static_cast<long>(converted.dblVal);
  VariantClear(&converted);
  return value;
}

ComPtr<IDispatch> ScopedVariant::AsDispatch() const {
  if (m_var.vt != VT_DISPATCH || !m_var.pdispVal) return {};
  // The VARIANT keeps its own reference; the AddRef gives the returned ComPtr a second one to
  // release.
  m_var.pdispVal->AddRef();
  return ComPtr<IDispatch>::Adopt(m_var.pdispVal);
}

namespace {

HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD kind, VARIANT* result,
               std::initializer_list<const VARIANT*> args, bool isPut) {
  if (!object) return E_POINTER;
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // Each call looks the name up again; a name the object lacks returns that failure before
  // anything is invoked.
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // IDispatch takes its arguments last to first. They are copied by value
  // (shallow): the callee only reads them and the callers keep ownership.
  std::vector<VARIANT> reversed;
  reversed.reserve(args.size());
  for (auto it = args.end(); it != args.begin();) reversed.push_back(**--it);
  DISPID putId = DISPID_PROPERTYPUT;
  // A property put must name its single argument DISPID_PROPERTYPUT; get and method calls pass no
  // named arguments.
  DISPPARAMS params{reversed.data(), isPut ? &putId : nullptr, static_cast<UINT>(reversed.size()),
                    isPut ? 1u : 0u};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr);
}

}  // namespace

HRESULT DispatchGet(IDispatch* object, const wchar_t* name, ScopedVariant& result,
                    std::initializer_list<const VARIANT*> args) {
  // Both flags let a member reached as a getter also be a method taking the given arguments.
  return Invoke(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, result.Receive(), args, false);
}

HRESULT DispatchPut(IDispatch* object, const wchar_t* name, const VARIANT& value) {
  return Invoke(object, name, DISPATCH_PROPERTYPUT, nullptr, {&value}, true);
}

HRESULT DispatchCall(IDispatch* object, const wchar_t* name, ScopedVariant& result,
                     std::initializer_list<const VARIANT*> args) {
  return Invoke(object, name, DISPATCH_METHOD, result.Receive(), args, false);
}

ComPtr<IDispatch> CreateDispatchObject(const wchar_t* progId) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return {};
  ComPtr<IDispatch> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(object.Receive()))))
    return {};
  return object;
}
