// The build puts the user manual into the run folder as a PDF built from
// its source, under the name the Manual menu opens.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

using namespace testsupport;

TEST(UserManual, IsAPdfInTheRunFolder)
{
    const std::string pdf = ReadFile(RunDir() + "/manual-mac.pdf");
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);  // written to the end
}
