#pragma once

#include "GameWindow.h"

#include <optional>
#include <string>

// The first broken invariant of the game state, described, or nothing when all hold.
std::optional<std::string> invarianteRoto(const GameWindow& window);

// Checked builds stop the program with a message naming the broken invariant;
// other builds compile the check away.
#ifdef BRINDEL_CHECK_INVARIANTS
void comprobarInvariantes(const GameWindow& window, const char* where);
#define COMPROBAR_INVARIANTES(window, where) comprobarInvariantes(window, where)
#else
#define COMPROBAR_INVARIANTES(window, where) ((void)0)
#endif
