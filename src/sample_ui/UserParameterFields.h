#pragma once
// The fields of the three user parameters on the sample-information forms.
//
// The default sample's and the method's forms (they have check box 2190)
// switch each parameter on or off (2190 + i), name it (2184 + i) and give
// it a value (2187 + i); name and value are enabled only while the
// parameter is in use. The sample's form shows the names as labels and the
// values of the parameters in use; the rows of the others are hidden, and
// the group label 2193 only shows while some parameter is in use. Values
// lie within -1000 to 1000.

class CKVBaseView;
class CSubEditor;
class CUserParameterList;

// Adds the parameter fields to the view as a sub-editor (the view owns it);
// nothing (null) when the form has no control 2184. In the sample's form
// the fields are filled and the rows shown as the parameters say.
CSubEditor* AttachUserParameterFields(CKVBaseView& view, CUserParameterList& list);
// Shows the names, and shows or hides the rows of the sample's form.
void ShowUserParameterRows(CKVBaseView& view, const CUserParameterList& list);
