// Group page numbering: the groups of one notice, typed by the user, get the
// page numbers 1, 2, ... in a fixed order, receiving groups before emitting
// ones, then by beam name, then by group id.  The typed id decides; the
// notice filter of the automatic mode plays no part.
#pragma once

namespace fixer {

struct Module1;
class Question;

// Tools > Add Page No to Groups: asks for the notice id and numbers its
// groups, all of them or none: a failure leaves every page number as it was
// and is reported, and "Page Nos added." is shown only when the numbering
// was done (or there was nothing to do).
void AddPageNoToGroupsCommand(Module1& m, Question& question);

// The numbering itself, in one transaction; throws on failure.  Returns
// false when the question was cancelled.
bool AddPageNoToGroups(Module1& m, Question& question);

}  // namespace fixer
