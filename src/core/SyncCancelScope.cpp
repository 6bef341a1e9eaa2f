/*
 * Keeps a global stack of open scopes and a counter of session ends; each scope records the
 * counter when made, so a later EndServedRuns cancels it.
 */
#include "core/SyncCancelScope.h"

#include <cassert>
#include <vector>

namespace {
std::vector<const SyncCancelScope*> g_scopes;
unsigned g_sessionEnds = 0;
}  // namespace

SyncCancelScope::SyncCancelScope(const int& cancelFlag) : m_flag(cancelFlag), m_sessionEnds(g_sessionEnds)
{
    g_scopes.push_back(this);
}

SyncCancelScope::~SyncCancelScope()
{
    // Scopes must end in the reverse order of their making.
    assert(!g_scopes.empty() && g_scopes.back() == this);
    g_scopes.pop_back();
}

bool SyncCancelScope::Cancelled() const { return m_flag != 0 || m_sessionEnds != g_sessionEnds; }

const SyncCancelScope* SyncCancelScope::Innermost() { return g_scopes.empty() ? nullptr : g_scopes.back(); }

void SyncCancelScope::EndServedRuns() { ++g_sessionEnds; }

unsigned SyncCancelScope::SessionEnds() { return g_sessionEnds; }
