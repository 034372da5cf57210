#pragma once

class CCoeffMainNewDlg;

/// Command 4224 of the coefficients page: runs the selection window on the page's lines and adds the
/// coefficients chosen there to its list. A failure of the reference databases is shown; the page stays as
/// it was.
void AddFromSelectionWindow(CCoeffMainNewDlg& page);
