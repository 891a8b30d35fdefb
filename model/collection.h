#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <quorvex/components/export.h>

namespace quorvex {

// The one pattern behind the seven typed collections: an ordered, 1-based
// list of TItem owned by a TOwner, empty until Refresh runs its loader.
// The owner is held without owning it, so dropping a model never leaks even
// when a client forgets CleanUp; CleanUp still breaks the link explicitly.
template <class Collection>
class OnDemand;

template <class TItem, class TOwner>
class QUORVEX_EXPORT NCollection {
 public:
  using Items = std::vector<std::shared_ptr<TItem>>;

  virtual ~NCollection() = default;

  // Reads the items again from the sources. The loader traps its own
  // failures and keeps what it had appended. While the owner holds its
  // readings, the first reading's items are given back instead.
  bool Refresh() {
    Clear();
    if (held_) {
      items_ = std::const_pointer_cast<Items>(held_);  // shared, so never changed in place
      return true;
    }
    try {
      LoadItems();
    } catch (...) {
    }
    try {
      if (HoldsReadings()) held_ = items_ ? items_ : std::make_shared<Items>();
    } catch (...) {
    }
    return true;
  }

  int32_t Count() const { return static_cast<int32_t>(List().size()); }

  // The item at 1-based `index`; nullptr outside 1..Count.
  std::shared_ptr<TItem> Item(int32_t index) const {
    if (index < 1 || index > Count()) return nullptr;
    return List()[static_cast<size_t>(index - 1)];
  }
  // Items carry no keys, so a text index finds nothing.
  std::shared_ptr<TItem> Item(std::string_view) const { return nullptr; }

  typename Items::const_iterator begin() const { return List().begin(); }
  typename Items::const_iterator end() const { return List().end(); }

  // The items as they are now, unchanged by whatever the collection goes
  // through later; without a copy of the list.
  std::shared_ptr<const Items> Snapshot() const {
    static const auto none = std::make_shared<const Items>();
    return items_ ? items_ : none;
  }

  // Also gives back the room the items took.
  void Clear() { items_.reset(); }
  // Clears, handing the list of items to the caller to let go where it will.
  std::shared_ptr<const Items> Release() { return std::move(items_); }

  // The owner; nullptr before it attached the collection and after CleanUp.
  std::shared_ptr<TOwner> Parent() const { return parent_.lock(); }

  void CleanUp() {
    Clear();
    held_.reset();
    parent_.reset();
  }

 protected:
  // True while Refresh keeps its first reading (see CProject::HoldReadings).
  virtual bool HoldsReadings() const { return false; }
  // Reads the sources found through Parent() and appends one item per find.
  virtual void LoadItems() = 0;
  void Append(std::shared_ptr<TItem> item) {
    // A list that is shared (held, or a snapshot) is copied before it changes.
    if (!items_ || items_.use_count() > 1) items_ = std::make_shared<Items>(items_ ? *items_ : Items());
    items_->push_back(std::move(item));
  }

 private:
  friend TOwner;
  template <class>
  friend class OnDemand;
  bool Attach(const std::shared_ptr<TOwner>& owner) {
    parent_ = owner;
    return true;
  }
  void DropHeld() { held_.reset(); }

  const Items& List() const {
    static const Items none;
    return items_ ? *items_ : none;
  }

  // One list, shared by the collection, the reading it holds and its
  // snapshots: none of them copies the items.
  std::shared_ptr<Items> items_;       // nullptr: none
  std::shared_ptr<const Items> held_;  // the first reading while the owner holds readings
  std::weak_ptr<TOwner> parent_;
};

// What an item holds (a class's members, a structure's elements, an
// enumeration's constants), made at its first use and let go when nobody
// else holds it and it holds nothing: a walk lets go after the item's End
// callback, so walked items keep no collections, and one made again is
// what the one let go was, empty until Refresh.
template <class Collection>
class OnDemand {
 public:
  // The collection, made at the first call and attached to `owner` unless
  // that is nullptr.
  template <class Owner>
  const std::shared_ptr<Collection>& Get(const std::shared_ptr<Owner>& owner) const {
    if (!made_) {
      auto made = std::make_shared<Collection>();
      if (owner) made->Attach(owner);
      made_ = std::move(made);
    }
    return made_;
  }
  // The collection when it was made; nullptr else.
  Collection* IfMade() const { return made_.get(); }
  void LetGo() const {
    LetGo([](std::shared_ptr<Collection>) {});
  }
  // The same, the collection handed to `discard`, which lets it go where it will.
  template <class Discard>
  void LetGo(Discard&& discard) const {
    if (made_ && made_.use_count() == 1 && made_->Count() == 0) discard(std::move(made_));
  }

 private:
  mutable std::shared_ptr<Collection> made_;
};

}  // namespace quorvex
