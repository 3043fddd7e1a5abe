#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "recording_presenter.h"
#include "scratch_store.h"

namespace pricelist::testing {

// Each test function runs as the program does after start-up, in a scratch
// store of its own: `items` loaded (empty), a main window holding
// `priceListTable`, and the dialog seam recording instead of opening
// message boxes.
class ItemsFixture {
public:
    void setUp();
    void tearDown();

    // Stores an entry as the Add Item submit would, then reloads and refreshes.
    void store(const std::string& name, double price);

    QWidget* window() const { return m_window.get(); }
    RecordingPresenter presenter;

private:
    std::unique_ptr<ScratchStore> m_store;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace pricelist::testing
