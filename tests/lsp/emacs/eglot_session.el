;;; eglot_session.el --- the language server under Emacs's eglot, in batch  -*- lexical-binding: t -*-
;;
;;   emacs --batch -Q -l eglot_session.el
;;   with TOLV_DOC (the tolv-doc program) and TOLV_EGLOT_FOLDER (an empty folder).
;;
;; Writes a small document with one reference that reaches nothing, visits it, starts
;; `tolv-doc lsp' under eglot, waits for the server's diagnostics to reach the buffer, then
;; stops the server with the messages eglot stops it with (shutdown and exit, whose params
;; eglot sends as null). The server must end by itself with status 0. Emacs ends with 0 when all of this held, 1
;; otherwise; what failed is on standard error.

;; -Q skips the site start-up that names Debian's package folder, where elpa-eglot lives.
(require 'package)
(add-to-list 'package-directory-list "/usr/share/emacs/site-lisp/elpa")
(package-initialize)
(require 'eglot)
(require 'flymake)

(defvar tolv-bound-seconds (string-to-number (or (getenv "TOLV_EGLOT_BOUND_SECONDS") "60")))

(defun tolv-fail (format-string &rest arguments)
  (princ (concat "FAILED: " (apply #'format format-string arguments) "\n") #'external-debugging-output)
  (kill-emacs 1))

(defun tolv-wait (predicate what)
  "Let the processes run until PREDICATE holds; fail saying WHAT when the bound passes."
  (let ((deadline (+ (float-time) tolv-bound-seconds)))
    (while (not (funcall predicate))
      (when (> (float-time) deadline) (tolv-fail "waited in vain for %s" what))
      (accept-process-output nil 0.05))))

(let* ((program (or (getenv "TOLV_DOC") (tolv-fail "TOLV_DOC is not set")))
       (folder (file-name-as-directory (or (getenv "TOLV_EGLOT_FOLDER") (tolv-fail "TOLV_EGLOT_FOLDER is not set"))))
       (path (expand-file-name "document.md" folder))
       (eglot-sync-connect t)
       (eglot-autoshutdown nil)
       (eglot-server-programs `((text-mode . (,program "lsp")))))
  (with-temp-file path (insert "# Title\n\nSee [the text][nowhere] here.\n"))
  (find-file path)
  (text-mode)
  (eglot-ensure)
  ;; eglot-ensure connects once the command loop runs its hooks; batch mode has none.
  (run-hooks 'post-command-hook)
  (tolv-wait #'eglot-current-server "the server to start")
  (let* ((server (eglot-current-server))
         (process (jsonrpc--process server)))
    (tolv-wait (lambda () (or (flymake-diagnostics) eglot--diagnostics)) "diagnostics")
    (let ((texts (mapcar #'flymake-diagnostic-text (or (flymake-diagnostics) eglot--diagnostics))))
      (unless (cl-some (lambda (text) (string-match-p "nowhere" text)) texts)
        (tolv-fail "no diagnostic names the missing label: %S" texts)))
    ;; eglot-shutdown's own two messages over eglot's connection. eglot-shutdown itself then
    ;; deletes the process at once (Emacs 28's jsonrpc does not wait for it to end), which
    ;; would hide how the server ends; here it is given the bound to end by itself.
    (condition-case failure
        (progn
          (setf (eglot--shutdown-requested server) t)
          (jsonrpc-request server :shutdown nil :timeout tolv-bound-seconds)
          (jsonrpc-notify server :exit nil))
      (error (tolv-fail "the shutdown failed: %S" failure)))
    (tolv-wait (lambda () (memq (process-status process) '(exit signal))) "the server to end")
    (unless (and (eq (process-status process) 'exit) (= (process-exit-status process) 0))
      (tolv-fail "the server ended by %s with %s" (process-status process) (process-exit-status process)))
    (princ "passed\n" #'external-debugging-output)
    (kill-emacs 0)))
