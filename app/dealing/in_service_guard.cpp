/*
 * Counts the nesting depth on a page's counter for the lifetime of each guard's scope.
 */
#include "app/dealing/in_service_guard.h"

CInServiceGuard::CInServiceGuard(int* counter) : m_counter(counter) { ++*m_counter; }

CInServiceGuard::~CInServiceGuard() { --*m_counter; }

BOOL CInServiceGuard::IsReentered() const { return *m_counter > 1 ? TRUE : FALSE; }
