#include "d3d_fixture.h"

TEST_F(D3DTest, ClearFillsTargetWithColour)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    EXPECT_EQ(pixel(0, 0), 0x336699u);
    EXPECT_EQ(pixel(63, 63), 0x336699u);
}
