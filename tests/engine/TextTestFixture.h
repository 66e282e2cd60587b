// A fixture for tests that measure or draw text: fonts need a QGuiApplication.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

class CTextTestFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "test_engine";
        static char* argv[] = {name, nullptr};
        Application().reset(new QGuiApplication(argc, argv));
    }
    // Gone before the static objects Qt relies on are.
    static void TearDownTestSuite() { Application().reset(); }

private:
    static std::unique_ptr<QGuiApplication>& Application()
    {
        static std::unique_ptr<QGuiApplication> application;
        return application;
    }
};
