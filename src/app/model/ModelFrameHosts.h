#pragma once
// What the sample library needs of the main frame's document frames, given
// to it at start: the analysis sample list's frame host (finding, owning,
// closing and opening the frames of sample files) and the method wizard's
// document opener (a finished method opens in a document frame that keeps
// it). Both answer "no frame" while no main frame exists.

#include <memory>

class CCoordSubset;

// Installs both; calling it again changes nothing.
void InstallModelFrameHosts();
// The method wizard's opener: the main frame makes a document frame for the
// document and keeps the document with it; without a main frame, or when no
// frame can be made, the document is let go (its saved file remains).
void OpenDocumentInMainFrame(std::unique_ptr<CCoordSubset> document);
