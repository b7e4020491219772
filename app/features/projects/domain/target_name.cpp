/*
 * Finds which project, or which task of a project, a typed name means, or says why none can be
 * chosen. The text arrives either as one string, where a "/" may part project from task, or as two
 * separate names. Both forms trim the input, reject what is empty or too long, gather every match
 * and accept it only when there is exactly one. A refusal is returned as a problem value, which
 * `describe` turns into a sentence for the user.
 */
#include "features/projects/domain/target_name.h"

namespace zorbel {
namespace {

// The project id 0 means nothing here; callers must look at the problem before using the ids.
TargetName refused(TargetName::Problem problem) { return {problem, 0, std::nullopt}; }

// Only the stored name is trimmed, so `typed` has to arrive trimmed; every path from the resolve
// methods does that first.
bool sameName(const QString& stored, const QString& typed) {
    return stored.trimmed().compare(typed, Qt::CaseInsensitive) == 0;
}

std::vector<std::int64_t> projectsNamed(const QString& name, const std::vector<Project>& projects) {
    std::vector<std::int64_t> ids;
    // Archived projects and those without an id yet are passed over, so an archived namesake does
    // not make a name ambiguous.
    for (const Project& project : projects)
        if (project.id && !project.archived && sameName(project.name, name)) ids.push_back(*project.id);
    return ids;
}

// Every (project, task) pair the two names point at.
std::vector<TargetName> targetsNamed(const QString& project, const QString& task, const std::vector<Project>& projects,
                                     const std::map<std::int64_t, std::vector<Task>>& tasksByProject) {
    std::vector<TargetName> found;
    for (const std::int64_t projectId : projectsNamed(project, projects)) {
        const auto tasks = tasksByProject.find(projectId);
        // A project with no entry in the map simply has no tasks to offer.
        if (tasks == tasksByProject.end()) continue;
        for (const Task& candidate : tasks->second)
            if (candidate.id && !candidate.archived && sameName(candidate.name, task))
                found.push_back({TargetName::Problem::none, projectId, candidate.id});
    }
    return found;
}

// Where a "/" may split `typed` into a project's name and a task's: both halves are names.
bool splitsAt(const QString& typed, qsizetype slash) {
    // "Work/" and "/Report" fail here, as one half is empty; "Work / Report" passes, because the
    // spaces around the slash are trimmed off.
    const QString project = typed.left(slash).trimmed();
    const QString task = typed.mid(slash + 1).trimmed();
    return !project.isEmpty() && !task.isEmpty() && project.size() <= TargetName::maxLength &&
           task.size() <= TargetName::maxLength;
}

// A name too long for a project that no "/" splits into two names cannot be anything.
bool tooLongForAnyName(const QString& typed) {
    // Length alone does not refuse a text with a slash: two names of `maxLength` joined by "/"
    // come to twice `maxLength` plus one and are still valid. One workable split is enough.
    if (typed.size() <= TargetName::maxLength) return false;
    for (qsizetype slash = typed.indexOf(u'/'); slash >= 0; slash = typed.indexOf(u'/', slash + 1))
        if (splitsAt(typed, slash)) return false;
    return true;
}

TargetName oneOf(const std::vector<TargetName>& found) {
    if (found.empty()) return refused(TargetName::Problem::unknown);
    if (found.size() > 1) return refused(TargetName::Problem::ambiguous);
    return found.front();
}

}  // namespace

TargetName TargetName::resolve(const QString& name, const std::vector<Project>& projects,
                               const std::map<std::int64_t, std::vector<Task>>& tasksByProject) {
    const QString typed = name.trimmed();
    if (typed.isEmpty()) return refused(TargetName::Problem::empty);
    if (tooLongForAnyName(typed)) return refused(TargetName::Problem::tooLong);
    // The whole text is tried as a project's name first, so a project called "A/B" wins over task
    // "B" of project "A". Two projects of that name end the search as ambiguous, without trying
    // the slashes.
    const std::vector<std::int64_t> whole = projectsNamed(typed, projects);
    if (whole.size() > 1) return refused(TargetName::Problem::ambiguous);
    if (whole.size() == 1) return {Problem::none, whole.front(), std::nullopt};
    std::vector<TargetName> found;
    // Names may themselves contain slashes, so each one is tried: "a/b/c" is read as project "a"
    // with task "b/c" and as project "a/b" with task "c". Matches from all splits are gathered,
    // and if both readings exist the answer is ambiguous.
    for (qsizetype slash = typed.indexOf(u'/'); slash >= 0; slash = typed.indexOf(u'/', slash + 1)) {
        if (!splitsAt(typed, slash)) continue;
        const QString project = typed.left(slash).trimmed();
        const QString task = typed.mid(slash + 1).trimmed();
        for (const TargetName& target : targetsNamed(project, task, projects, tasksByProject)) found.push_back(target);
    }
    return oneOf(found);
}

TargetName TargetName::resolve(const QString& project, const QString& task, const std::vector<Project>& projects,
                               const std::map<std::int64_t, std::vector<Task>>& tasksByProject) {
    const QString typedProject = project.trimmed();
    const QString typedTask = task.trimmed();
    if (typedProject.isEmpty()) return refused(TargetName::Problem::empty);
    if (typedProject.size() > maxLength || typedTask.size() > maxLength) return refused(TargetName::Problem::tooLong);
    // An empty task means the project itself. Slashes are not split in this form, so "A/B" given
    // as the project is looked up only as a whole name.
    if (typedTask.isEmpty()) {
        const std::vector<std::int64_t> ids = projectsNamed(typedProject, projects);
        if (ids.size() > 1) return refused(TargetName::Problem::ambiguous);
        if (ids.empty()) return refused(TargetName::Problem::unknown);
        return {Problem::none, ids.front(), std::nullopt};
    }
    return oneOf(targetsNamed(typedProject, typedTask, projects, tasksByProject));
}

QString TargetName::describe(Problem problem, const QString& name) {
    // Cut to `maxLength` so that an overlong input cannot swell the message.
    const QString shown = name.trimmed().left(maxLength);
    switch (problem) {
    case Problem::none: return {};
    case Problem::empty:
        return QStringLiteral("no project named: give a project, or a project and a task as \"Project/Task\"");
    case Problem::tooLong:
        return QStringLiteral("the name is longer than %1 characters: no project or task is named so").arg(maxLength);
    case Problem::unknown: return QStringLiteral("no project or task is named \"%1\"").arg(shown);
    case Problem::ambiguous:
        return QStringLiteral("more than one project or task is named \"%1\": rename one to tell them apart")
            .arg(shown);
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return {};
}

}  // namespace zorbel
