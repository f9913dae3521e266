// The desktop program started on the Qt backend, its settings in a temporary file.
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

class QWidget;

class QtDesktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets Qt lay out and paint.
    static void settle();

    QTemporaryDir folder_;
};

// Acts on the modal window that the next exec() shows.
void when_modal(std::function<void(QWidget*)> act);
