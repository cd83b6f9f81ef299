#pragma once

#include "TestDatabase.h"

#include "mainwindow/TfrmBrasa.h"

namespace vbt {

// The main window on a test's database, as the program builds it after start-up: no settings files
// of its own, the test server's credentials.
class TestMainWindow : public vb::TfrmBrasa {
public:
    explicit TestMainWindow(TestDatabase& t)
        : TfrmBrasa(t.modulo(), vb::ConfigLocations(QString(), QString()),
                    TestServer::fromEnvironment().credentials())
    {}
};

} // namespace vbt
