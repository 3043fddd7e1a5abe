/*
 * Diverts std::cout into a string stream on construction and gives it back its old buffer on
 * destruction.
 */
#include "cout_capture.h"

#include <iostream>

namespace pricelist::testing {

CoutCapture::CoutCapture() : m_previous(std::cout.rdbuf(m_captured.rdbuf()))
{
}

CoutCapture::~CoutCapture()
{
    std::cout.rdbuf(m_previous);
}

}  // namespace pricelist::testing
