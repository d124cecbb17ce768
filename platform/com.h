// COM on the user-interface thread, opened as a single-threaded apartment for the life of
// the program so that the shell-link object can be created there.
#pragma once

namespace Platform {

class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool Opened = false; // closed at the end only when it was opened here
};

} // namespace Platform
