// List containers: the built-in cursor (first/next/hasCurrent/atLast), appends during a walk,
// and what every list says of its kind.
#include "data/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/typed_lists.h"

namespace {

/// Walks with next() until null and, separately, while hasCurrent(); both must agree.
std::vector<int> walk(Object_list<int>& list) {
  // This walk stops on the null pointer that next() returns. The second walk stops when
  // hasCurrent() turns false. A list whose return values and cursor state disagree yields two
  // different vectors.
  std::vector<int> byObject;
  for (int* object = list.first(); object != nullptr; object = list.next())
    byObject.push_back(*object);
  std::vector<int> byCursor;
  // The loop reads object only after hasCurrent() is true, so first() must place the cursor
  // exactly when it returns non-null.
  for (int* object = list.first(); list.hasCurrent(); object = list.next())
    byCursor.push_back(*object);
  EXPECT_EQ(byObject, byCursor);
  return byObject;
}

TEST(List, CursorWalks) {
  Object_list<int> list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.first(), nullptr);
  EXPECT_FALSE(list.hasCurrent());
  EXPECT_EQ(list.next(), nullptr) << "a cursor that stands nowhere stays there";
  EXPECT_TRUE(walk(list).empty());

  // The list is empty here, so append places the value but must leave hasCurrent() false.
  list.append(0);
  EXPECT_FALSE(list.isEmpty());
  EXPECT_FALSE(list.hasCurrent()) << "append must not place the cursor";
  EXPECT_EQ(*list.first(), 0);
  EXPECT_TRUE(list.atLast());
  // Appending while the cursor is on the last value extends the walk in progress.
  list.append(1);
  // first() left the cursor on 0, and 1 now follows it, so the cursor is no longer at the last
  // value.
  EXPECT_FALSE(list.atLast());
  EXPECT_EQ(*list.next(), 1);
  EXPECT_EQ(list.next(), nullptr);
  // The cursor fell off the end at the previous next(). This append must not revive the walk.
  list.append(2);
  EXPECT_FALSE(list.hasCurrent()) << "a finished walk stays finished after an append";
  EXPECT_EQ(list.next(), nullptr);
  EXPECT_EQ(walk(list), (std::vector<int>{0, 1, 2}));

  std::vector<int> seen;
  for (int* object = list.first(); object != nullptr; object = list.next()) {
    seen.push_back(*object);
    // Worked: the values seen grow as 0, 1, 2, 3, 4. After each of the first four, size()+2
    // appends 3, 4, 5 and 6. At size 5 nothing more is added, so 5 and 6 end the walk.
    if (seen.size() < 5) list.append(static_cast<int>(seen.size()) + 2);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "appends during a walk are reached";

  int sum = 0;
  for (const int value : list) sum += value;
  // The list now holds 0 through 6, whose sum is 21.
  EXPECT_EQ(sum, 21);
  EXPECT_FALSE(list.hasCurrent()) << "a range walk leaves the cursor alone";
}

TEST(List, EveryListOfValuesIsAnObjectList) {
  StbDataList data("p", "m", "f", "e", "t", "v", "title", "d");
  TokList tokens;
  // Both a header-carrying data list and a token list are checked through the base List interface.
  // Each must report the same class name and make an empty list of that class.
  for (const List* list : {static_cast<const List*>(&data), static_cast<const List*>(&tokens)}) {
    EXPECT_STREQ(list->className(), "Object_list");
    const std::unique_ptr<List> made = list->newList();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), "Object_list");
    EXPECT_TRUE(made->isEmpty());
  }
  // get() on the temporary unique_ptr is used only within this full expression, before the made
  // list is destroyed.
  EXPECT_EQ(dynamic_cast<Object_list<PortRecord>*>(data.newList().get()) != nullptr, true)
      << "a data list makes a plain list of ports, without header values";
}

}  // namespace
