// Start-up of the response statistics application.
#pragma once

namespace resp {
// Registers the command callbacks PCREAD, PCCHAF, PCCREF, PCDEFF, PCDELF,
// PCLSTF, PCPLOT, PCRUNF and PCDISF by name, and declares the tables keyed
// by frequency. Called once at start-up.
void InstallResponse();
}  // namespace resp
