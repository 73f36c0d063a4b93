// Anchor of the platform library.
namespace zorvik { void platformLibraryAnchor() {} }
