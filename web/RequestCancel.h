#pragma once
// A way to end a WebRequest in progress from another thread.
//
// Cancel() may be called from any thread, any number of times, before,
// during or after the request; it never waits for the request. A request
// handed an already cancelled object sends nothing; one in progress makes no
// further WinINet call, ends the blocking call it is in (on Windows; see
// below for Wine) and reports RequestFailure::Cancelled. One object
// serves one request at a time (a caller may reuse it for the next request
// only once the previous one has returned; cancelled stays cancelled).
//
// WinINet documents that closing the handle a blocked call uses ends that
// call (InternetCloseHandle: "If a thread is blocking a call to Wininet.dll,
// another thread in the application can call InternetCloseHandle on the
// Internet handle being used by the first thread to cancel the operation and
// unblock the first thread"). FIXME: Wine 8's WinINet only marks the handle
// closed there and lets the blocked call wait on until its own time-out (nor
// does CancelSynchronousIo on the blocked thread end it); under Wine a
// cancellation takes effect at the end of the blocking call in progress.
//
// The request handle has one owner (an InternetHandle). While a blocking call
// runs, the request lends that owner to this object
// (CancellableCall), so exactly one of the two closes the handle: Cancel()
// takes the handle out of the owner and closes it only while the call is
// lent, and the request never uses the handle again once it has been taken.
// Between calls Cancel() only marks the object, and the request checks the
// mark before its next call.
//
// FIXME: a Cancel() that lands after the loan began but before WinINet has
// looked the handle up closes it before the call uses it. The call then
// fails on the closed handle, as it should, unless another thread has been
// given the same handle value in that instant.

#include <atomic>
#include <mutex>

#include "web/InternetHandle.h"

class RequestCancel {
 public:
  RequestCancel() = default;
  RequestCancel(const RequestCancel&) = delete;
  RequestCancel& operator=(const RequestCancel&) = delete;

  // Any thread. Marks the object and closes the handle of a blocking call
  // that is in progress.
  void Cancel();
  // Any thread: whether Cancel() has been called.
  bool Cancelled() const { return m_cancelled.load(); }

 private:
  friend class CancellableCall;

  std::mutex m_mutex;
  std::atomic<bool> m_cancelled{false};
  InternetHandle* m_lent = nullptr;  // the owner of the handle a call is blocked on
};

// One blocking WinINet call on a handle that a RequestCancel may close.
// Construct it just before the call and use Handle() as the call's handle;
// after the call, Closed() tells whether the cancel object closed the handle
// (then the owner is empty and the call's failure was the cancellation).
// Without a cancel object it only passes the handle through.
class CancellableCall {
 public:
  CancellableCall(RequestCancel* cancel, InternetHandle& owner);
  CancellableCall(const CancellableCall&) = delete;
  CancellableCall& operator=(const CancellableCall&) = delete;
  ~CancellableCall();

  // The handle to call with; null when the request was cancelled before the
  // call (then nothing must be called at all).
  HINTERNET Handle() const { return m_handle; }
  // Ends the loan early (the destructor does it otherwise); after it,
  // whether the cancel object took and closed the handle.
  bool Finish();

 private:
  RequestCancel* m_cancel;
  InternetHandle& m_owner;
  HINTERNET m_handle = nullptr;
  bool m_lent = false;
  bool m_closed = false;
};
