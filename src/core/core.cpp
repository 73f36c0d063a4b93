// Anchor of the core library.
namespace zorvik { void coreLibraryAnchor() {} }
