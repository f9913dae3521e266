// The desktop program started on the Qt backend, its settings in a temporary file.
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>

class QtDesktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets Qt lay out and paint.
    static void settle();

    QTemporaryDir folder_;
};
