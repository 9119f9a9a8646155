// Helpers shared by the commands of the hotspot library: data-buffer reads,
// the messages they share and the element types the application treats.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sf::hs {

// The text under KEY in N characters (blank-padded; blanks when the buffer
// has no value); STATUS as the buffer gives it.
std::string BufferText(std::string_view key, int n, int& status);
// The same right-adjusted (FGTXTR).
std::string BufferRight(std::string_view key, int n, int& status);
// The chosen alternative of a radio box under KEY in N characters.
std::string BufferAlt(std::string_view key, int n, int& status);

// "<WHO> Error from Glimro  <LABEL>:" and the status, severity 2.
void GlimroError(std::string_view who, std::string_view label, int status);
// One line of PIECES joined by single blanks (wrapped by the message
// module), appended to the message being built; Line delivers it at SEV.
void Pieces(std::initializer_list<std::string_view> pieces);
void Line(int sev, std::initializer_list<std::string_view> pieces);
// The overview behind a Show button: the print callback with ACTION.
void Show(std::string_view action, int& status);

// "<WHO> Action not implemented:" and the action text, severity 1.
void NotImplemented(std::string_view who, std::string_view action);

// "VERGOL ELEMENTS": entry t equal to t marks a type the application
// treats.
std::vector<int> TreatedTypes();
bool Treated(const std::vector<int>& types, int type);

// The element selection's working set (0 or less until the first look-up,
// and again once its set is deleted with its run).
int& WorkingSet();

void ResetSelectionForTests();

}  // namespace sf::hs
