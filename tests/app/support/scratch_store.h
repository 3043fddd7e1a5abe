#pragma once

#include <QString>

#include "scratch_folder.h"

namespace pricelist::testing {

// A store of its own for one test, as the program has it after start-up: a
// fresh "./pricelist.db" in a scratch folder that is also the working
// directory, `db` open on it, the tables made and `items` empty.
class ScratchStore {
public:
    ScratchStore();
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    // The absolute path of `name` in the store's folder.
    QString path(const QString& name) const;

private:
    ScratchFolder m_folder;
};

}  // namespace pricelist::testing
