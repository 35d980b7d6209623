// A bounded history of whole-object states for undo and redo: the mesh with
// every one of its arrays, and the values the caller keeps beside it (the
// shell's record of what else belongs to the object as shown).
//
// The live state is the caller's. A change is bracketed: open copies the
// live state (the one memory-hungry step: a refused copy refuses the
// change); the change runs; close keeps the copy as the state before it when
// the caller found the live state changed, else drops it. revert takes the
// copy back instead, for a change that failed halfway. undo and redo swap
// the live state with the neighbouring one, so they never need memory.
//
// Kept are at most step_limit states or byte_limit bytes of them, whichever
// is reached first; the oldest go. A state is known by a serial number that
// travels with it through undo and redo, so "is this the state last saved"
// is one comparison.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "geometry/mesh.h"

namespace brandlow {

inline constexpr std::size_t history_step_limit = 64;
inline constexpr std::size_t history_byte_limit = std::size_t{256} << 20;

// Copies counts and every array of `from` (same sizes, slack included) into
// fresh storage for `to`. False, with `to` left as it was, when memory is
// refused.
bool copy_mesh(const Mesh& from, Mesh& to);

// True when the counts and the contents of every array but the per-frame
// ones (screen_vertices, rotated_normals, rewritten by every frame) are the
// same, bit for bit.
bool same_mesh(const Mesh& a, const Mesh& b);

// The bytes the mesh's arrays hold.
std::size_t mesh_bytes(const Mesh& mesh);

template <class Beside>
struct MeshState {
  Mesh mesh;
  Beside beside{};
  uint64_t serial = 0;
};

// Beside must be copyable, and swappable and movable without memory.
template <class Beside>
class MeshHistory {
 public:
  explicit MeshHistory(std::size_t step_limit = history_step_limit, std::size_t byte_limit = history_byte_limit)
      : step_limit_(std::clamp<std::size_t>(step_limit, 1, history_step_limit)), byte_limit_(byte_limit) {}

  // Opens a change: copies the live state as the one before it. True when a
  // change is open (already, or now); false when memory for the copy is
  // refused, and nothing is open.
  bool open(const Mesh& mesh, const Beside& beside) {
    if (open_) return true;
    if (!copy_mesh(mesh, before_.mesh)) return false;
    before_.beside = beside;
    before_.serial = serial_;
    open_ = true;
    return true;
  }
  bool is_open() const { return open_; }
  // The copy taken by open; only while a change is open.
  const MeshState<Beside>& before() const { return before_; }

  // Closes the open change. A change makes the copy the last undo step (the
  // redo steps go, and the oldest steps beyond the limits) and gives the
  // live state a new serial; no change drops the copy.
  void close(bool changed) {
    if (!open_) return;
    open_ = false;
    if (!changed) {
      before_ = {};
      return;
    }
    drop_redo();
    const std::size_t bytes = state_bytes(before_);
    while (count_ > 0 && (count_ >= step_limit_ || bytes_ + bytes > byte_limit_)) drop_oldest();
    states_[count_++] = std::move(before_);
    before_ = {};
    bytes_ += bytes;
    cursor_ = count_;
    serial_ = next_serial_++;
  }

  // Closes the open change by moving the copy back into the live state.
  void revert(Mesh& mesh, Beside& beside) {
    if (!open_) return;
    open_ = false;
    mesh = std::move(before_.mesh);
    beside = std::move(before_.beside);
    before_ = {};
  }

  // Swap the live state with the one before (undo) or after it (redo).
  // False when there is none or a change is open.
  bool undo(Mesh& mesh, Beside& beside) {
    if (open_ || cursor_ == 0) return false;
    swap_live(states_[--cursor_], mesh, beside);
    return true;
  }
  bool redo(Mesh& mesh, Beside& beside) {
    if (open_ || cursor_ == count_) return false;
    swap_live(states_[cursor_++], mesh, beside);
    return true;
  }

  // Forgets every step (a new start, such as a fresh object at start-up).
  void clear() {
    for (std::size_t i = 0; i < count_; ++i) states_[i] = {};
    count_ = cursor_ = bytes_ = 0;
    before_ = {};
    open_ = false;
  }

  uint64_t serial() const { return serial_; }
  std::size_t undo_steps() const { return cursor_; }
  std::size_t redo_steps() const { return count_ - cursor_; }
  std::size_t bytes() const { return bytes_; }
  // The kept states, oldest first; the live state sits between
  // undo_steps() - 1 and undo_steps().
  const MeshState<Beside>& state(std::size_t i) const { return states_[i]; }

 private:
  static std::size_t state_bytes(const MeshState<Beside>& state) {
    return mesh_bytes(state.mesh) + sizeof(MeshState<Beside>);
  }

  void swap_live(MeshState<Beside>& kept, Mesh& mesh, Beside& beside) {
    bytes_ -= state_bytes(kept);
    using std::swap;
    swap(kept.mesh, mesh);
    swap(kept.beside, beside);
    swap(kept.serial, serial_);
    bytes_ += state_bytes(kept);
  }

  void drop_redo() {
    for (std::size_t i = cursor_; i < count_; ++i) {
      bytes_ -= state_bytes(states_[i]);
      states_[i] = {};
    }
    count_ = cursor_;
  }

  void drop_oldest() {
    bytes_ -= state_bytes(states_[0]);
    std::move(states_.begin() + 1, states_.begin() + static_cast<std::ptrdiff_t>(count_), states_.begin());
    states_[--count_] = {};
    cursor_ = std::min(cursor_ - (cursor_ > 0 ? 1 : 0), count_);
  }

  std::array<MeshState<Beside>, history_step_limit> states_{};
  std::size_t count_ = 0;   // states kept
  std::size_t cursor_ = 0;  // states_[0 .. cursor_) come before the live state, the rest after it
  std::size_t bytes_ = 0;
  std::size_t step_limit_;
  std::size_t byte_limit_;
  MeshState<Beside> before_;
  bool open_ = false;
  uint64_t serial_ = 0;  // the live state's
  uint64_t next_serial_ = 1;
};

}  // namespace brandlow
