/*
 * Checks the pasteboard through its public accessors: first that each setter replaces the contents
 * and adds one change, then that parallel writers lose no count. Both tests use the one shared
 * board and expect exact totals, so they need its state to start out reset.
 */
#include "platform/services/pasteboard.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(Pasteboard, EachKindReplacesTheContentsAndCountsAChange) {
  Pasteboard& board = Pasteboard::general();
  EXPECT_EQ(board.changeCount(), 0);
  EXPECT_FALSE(board.string());

  board.setString("公众号名称");
  EXPECT_EQ(board.string(), "公众号名称");
  board.setURL("https://example.test/follow");
  EXPECT_FALSE(board.string()) << "copying replaces what was there";
  EXPECT_EQ(board.url(), "https://example.test/follow");
  board.setImage(Data{0x89, 'P', 'N', 'G'});
  EXPECT_EQ(board.image(), (Data{0x89, 'P', 'N', 'G'}));
  EXPECT_EQ(board.changeCount(), 3);

  // The text sits only in the second item, so reading it proves the search passes over items
  // lacking the type. Two items set in one call count as one change.
  board.setItems({Value::dictionary({{"com.example.custom", 1}}),
                  Value::dictionary({{kPasteboardTypeText, "second item"}})});
  EXPECT_EQ(board.string(), "second item");
  EXPECT_FALSE(board.image());
  EXPECT_EQ(board.items().size(), 2u);
  EXPECT_EQ(board.changeCount(), 4);
}

TEST(Pasteboard, ConcurrentCopiesAreAllCounted) {
  Pasteboard& board = Pasteboard::general();
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&board, t] {
      for (int i = 0; i < 100; ++i) {
        board.setString("writer " + std::to_string(t));
        (void)board.string();
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  // 4 threads with 100 copies apiece; an unguarded increment could lose some.
  EXPECT_EQ(board.changeCount(), 400);
  EXPECT_TRUE(board.string()->starts_with("writer "));
}

}  // namespace
}  // namespace platform
