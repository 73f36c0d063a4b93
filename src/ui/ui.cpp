// Anchor of the ui library.
namespace zorvik { void uiLibraryAnchor() {} }
