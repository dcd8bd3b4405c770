/*
 * Passes a leased statement between leases and back to its session once: a moved-from or released
 * lease has nothing left to give.
 */
#include "kovacls/Statement.h"

#include "kovacls/Session.h"

namespace kovacls::detail {

Lease& Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    Release();
    session_ = std::move(other.session_);
    prepared_ = other.prepared_;
    other.prepared_ = nullptr;
  }
  return *this;
}

void Lease::Release() {
  if (prepared_ && session_) session_->Give(prepared_);
  prepared_ = nullptr;
  session_.reset();
}

}  // namespace kovacls::detail
