#include "screen/cells.h"

#include <gtest/gtest.h>

TEST(CellIndex, CountsRowsOfEightyFromOneBasedPositions) {
    struct Case {
        int16_t column, row, index;
    } cases[] = {{1, 1, 0}, {80, 1, 79}, {1, 2, 80}, {80, 25, 1999}, {0, 2, 79}, {81, 1, 80}, {0, 0, -81}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(cell_index(c.column, c.row), c.index);
    }
}
