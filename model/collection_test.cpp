/*
 * Checks NCollection with a minimal item, owner and loader, without any files. The owner's fields
 * steer the loader: how many items it appends, at which index it throws, and whether Refresh holds
 * its first reading. Bind has to come before Refresh, because the loader finds its owner through
 * Parent().
 */
#include "model/collection.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvex;

namespace {

struct Thing {
  int value;
};

class Owner;

// A collection whose loader appends the owner's count of items and then,
// when asked to, fails.
class NThings : public NCollection<Thing, Owner> {
 protected:
  void LoadItems() override;
  bool HoldsReadings() const override;
};

class Owner : public std::enable_shared_from_this<Owner> {
 public:
  int count = 3;
  int failAfter = -1;
  bool holds = false;
  std::shared_ptr<NThings> things = std::make_shared<NThings>();
  // Needs an Owner already held by a shared_ptr, so it cannot run in the constructor. Attach is
  // private and open to the owner type as a friend.
  void Bind() { things->Attach(shared_from_this()); }
};

void NThings::LoadItems() {
  auto owner = Parent();
  if (!owner) return;
  for (int i = 0; i < owner->count; ++i) {
    // Tested before the append, so failAfter = 2 leaves items 0 and 1.
    if (i == owner->failAfter) throw std::runtime_error("broken source");
    Append(std::make_shared<Thing>(Thing{i}));
  }
}

bool NThings::HoldsReadings() const {
  auto owner = Parent();
  return owner && owner->holds;
}

TEST(Collection, LoaderFailureKeepsWhatWasAppended) {
  auto owner = std::make_shared<Owner>();
  owner->Bind();
  owner->failAfter = 2;
  EXPECT_TRUE(owner->things->Refresh());
  ASSERT_EQ(owner->things->Count(), 2);
  EXPECT_EQ(owner->things->Item(2)->value, 1);
}

TEST(Collection, RefreshReplacesAndEnumeratesInOrder) {
  auto owner = std::make_shared<Owner>();
  owner->Bind();
  owner->things->Refresh();
  owner->count = 4;
  owner->things->Refresh();
  std::vector<int> values;
  for (const auto& t : *owner->things) values.push_back(t->value);
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3}));
}

// A snapshot keeps the items it was taken with, whatever the collection
// does later; a held reading gives back the very same items.
TEST(Collection, SnapshotsAndHeldReadingsKeepTheirItems) {
  auto owner = std::make_shared<Owner>();
  owner->Bind();
  auto& things = *owner->things;
  things.Refresh();
  const auto before = things.Snapshot();
  owner->count = 5;
  things.Refresh();
  EXPECT_EQ(before->size(), 3u);
  EXPECT_EQ(things.Count(), 5);
  things.Clear();
  EXPECT_EQ(before->size(), 3u);
  EXPECT_EQ(things.Snapshot()->size(), 0u);

  owner->holds = true;
  // The first Refresh with holds set still runs the loader and keeps its five items; the next one
  // returns those, although count is 1 by then.
  things.Refresh();
  const auto held = things.Item(2);
  owner->count = 1;
  things.Refresh();
  ASSERT_EQ(things.Count(), 5);
  EXPECT_EQ(things.Item(2), held);
  EXPECT_EQ(things.Snapshot()->at(1), held);
}

TEST(Collection, OwnerIsHeldWithoutOwningIt) {
  auto owner = std::make_shared<Owner>();
  owner->Bind();
  auto things = owner->things;
  std::weak_ptr<Owner> weak = owner;
  // The local pointer keeps the collection alive while its owner goes; Refresh then finds no
  // parent and loads nothing.
  owner.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(things->Parent(), nullptr);
  things->Refresh();
  EXPECT_EQ(things->Count(), 0);
}

}  // namespace
