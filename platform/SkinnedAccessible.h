#pragma once

// Lets screen readers see the skinned controls as what they are (button, slider, text, graph) under
// their captions. Installed once, by the first skinned control.
void InstallSkinnedAccessibility();
